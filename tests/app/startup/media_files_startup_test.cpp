/*
 * Registers the media file services on process-wide singletons, then plays account changes by
 * running the session-reset steps by hand. Resident data must survive a reset for the same account
 * and go on a switch or sign-out, while avatars go on every reset tried here. The singletons
 * outlive the test, so it empties them at the end.
 */
#include "app/startup/media_files_startup.h"

#include "core/cache/resident_cache.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "repositories/files/file_repository.h"
#include "services/auth/session_hooks.h"
#include "services/files/avatar_cache.h"
#include "services/files/file_service.h"
#include "services/files/url_media_cache.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(MediaFilesStartupTest, RegistersTheServicesAndResetsMemoryCachesPerAccount) {
    // Leaves only the steps that the registration below adds, so the later non-empty checks can't
    // pass on another test's hooks.
    SessionHooks::instance().clear();
    HttpProvider http{HttpProvider::Collaborators{}};
    registerMediaFileServices(&http);
    auto& reg = Registry::instance();
    EXPECT_TRUE(reg.isRegistered<FileRepository>());
    EXPECT_TRUE(reg.isRegistered<FileService>());

    const ResidentZone zone{"z", 300'000, 4};
    ResidentCache& resident = ResidentCache::to();
    const auto reset = [](const QString& sn) {
        for (const auto& step : SessionHooks::instance().sessionReset()) step.run(sn);
    };
    reset("sn-a");  // a session of sn-a becomes active
    resident.put(zone, "k", 1);
    // Awaited so that the avatar is stored before the reset; otherwise the nullopt check could
    // pass too early.
    test::await(AvatarCache::put("sn-peer", "fk", QByteArray::fromHex("89504e470d0a1a0a") + "rest"));
    reset("sn-a");  // the same account again keeps the resident data
    EXPECT_EQ(resident.peek<int>(zone, "k"), 1);
    EXPECT_EQ(AvatarCache::memory("sn-peer"), std::nullopt);  // avatars are per session
    resident.put(zone, "k", 2);
    reset("sn-b");  // another account: nothing of sn-a stays
    EXPECT_EQ(resident.peek<int>(zone, "k"), std::nullopt);
    // The switch to sn-b emptied the zone, so without a new value the sign-out check would prove
    // nothing.
    resident.put(zone, "k", 3);
    reset(QString());  // sign-out
    EXPECT_EQ(resident.peek<int>(zone, "k"), std::nullopt);

    // Removal and wipe steps are in place.
    EXPECT_FALSE(SessionHooks::instance().clearAccount().empty());
    EXPECT_FALSE(SessionHooks::instance().wipeDevice().empty());
    for (const auto& step : SessionHooks::instance().wipeDevice()) test::await(step.run({"sn-a"}, false));

    SessionHooks::instance().clear();
    AvatarCache::reset();
    // The registration was given the address of the local http, so the services leave the registry
    // before it goes out of scope.
    reg.remove<FileService>({}, true);
    reg.remove<FileRepository>({}, true);
    reg.remove<ResidentCache>({}, true);
}

}  // namespace
}  // namespace zk
