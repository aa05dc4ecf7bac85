// The file pipeline's start-up: the services it registers, and the caches'
// steps in the session's life run by the real session service over the real
// local database and media store in a temporary folder.
#include "app/startup/register_files.h"

#include "app/startup/platform_service.h"
#include "core/cache/resident_cache.h"
#include "core/media_cache/media_cache.h"
#include "core/net/http_provider.h"
#include "core/registry.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/files/app_temp_files.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "repositories/files/file_repository.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_test_device.h"
#include "services/account/auth/session_hooks.h"
#include "services/files/avatar_cache.h"
#include "services/files/file_service.h"
#include "services/files/image_saver.h"
#include "services/files/media_cache_disks.h"
#include "services/files/storage_usage_service.h"
#include "services/files/url_media_cache.h"
#include "support/test_util.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zk {
namespace register_files_test {

// Checks registerFiles twice over: once for what it puts in the registry, and then for how its
// caches behave as accounts come and go. The first test needs only a provider and the storage
// categories. The session tests build a real database and media store in a temporary folder and
// give one hooks object to both the auth service and registerFiles, so login, logout and removal
// reach the caches. They then look separately at the memory layers, the media rows and the avatar
// key records.
TEST(MediaFilesStartupTest, RegistersTheServicesAndTheDiskLayers) {
    HttpProvider http{HttpProvider::Collaborators{}};
    StorageCategories categories;
    // Auth, session hooks and temp files stay at their defaults here; registration has to work
    // without them.
    FilesDeps deps;
    deps.http = &http;
    deps.storageCategories = &categories;
    const FilesServices files = registerFiles(deps);
    auto& reg = Registry::instance();
    EXPECT_TRUE(reg.isRegistered<FileRepository>());
    EXPECT_TRUE(reg.isRegistered<FileService>());
    EXPECT_TRUE(reg.isRegistered<StorageUsageService>());
    EXPECT_TRUE(reg.isRegistered<MediaCacheUrlDisk>());
    EXPECT_TRUE(reg.isRegistered<MediaCacheAvatarDisk>());
    // The registry holds them for their lifetime; the window phase takes the ones answered.
    EXPECT_EQ(reg.tryFind<FileService>(), files.files);
    EXPECT_EQ(reg.tryFind<AvatarCache>(), files.avatars);
    EXPECT_EQ(reg.tryFind<UrlMediaCaches>(), files.urlCaches);
    EXPECT_EQ(reg.tryFind<ImageSaver>(), files.imageSaver);
    // The registry is shared by the whole process, and the services were given pointers to the
    // locals above, so it is emptied before those go out of scope. The checks use EXPECT, so this
    // line is reached even when one fails.
    Registry::instance().clear();
}

class MediaFilesSessionTest : public ::testing::Test {
protected:
    // Order matters: the platform service must be registered before initDb is called through it,
    // and the database must be ready before StorageService::db() is handed to the media store.
    // Auth comes before registerFiles and AccountsService, which both take its pointer.
    void SetUp() override {
        dev.open();
        auto& reg = Registry::instance();
        PlatformPC::Ports ports;
        ports.databasesDir = dev.dir.path() + "/db";
        QDir().mkpath(ports.databasesDir);
        reg.put(std::make_unique<PlatformService>(std::move(ports)), {}, true);
        test::await(PlatformService::to().pf().initDb());
        reg.put(std::make_unique<StorageService>(), {}, true);
        QDir().mkpath(dev.dir.path() + "/tmp");
        temp = reg.put(std::make_unique<AppTempFiles>(dev.dir.path() + "/tmp"), {}, true);

        MediaStoreSettings settings;
        const QString support = dev.dir.path() + "/support";
        QDir().mkpath(support);
        // Captures the path by value, since the function may be called after SetUp has returned.
        settings.appDir = [support] { return support; };
        files = std::make_unique<FileMediaStore>(settings);
        MediaCaches::install(std::make_shared<MediaCacheStore>(StorageService::db(), *files));
        MediaCaches::enabled() = true;

        // dev.hooks goes in here and again into deps.session below. Sharing that object is what
        // ties the caches' steps to this service's logins and logouts; with two separate ones the
        // session tests would see no clearing.
        AuthServiceDeps session{[] { return &StorageService::db(); }, dev.lock.get(), &dev.routes, &dev.hooks};
        auth = reg.put(std::make_unique<AuthService>(std::move(session)), {}, true);
        auth->setUiPorts(dev.recordingPorts());
        FilesDeps deps;
        deps.http = &http;
        deps.auth = auth;
        deps.session = &dev.hooks;
        deps.resident = &resident;
        deps.storageCategories = &categories;
        deps.temp = temp;
        avatars = registerFiles(deps).avatars;
        accounts = reg.put(std::make_unique<AccountsService>(auth, nullptr, nullptr), {}, true);
    }
    // Waits for every cache to finish its flights and running operations before the registry and
    // the device go, because a late write would otherwise meet a database that is already closed.
    void TearDown() override {
        for (const auto& c : MediaCaches::caches())
            EXPECT_TRUE(test::spinUntil([&] { return c->flights() == 0 && c->runningOps() == 0; }));
        Registry::instance().clear();
        dev.close();
    }

    // Adopts a filled-in transport with a guest token directly, so no key exchange has to run, and
    // then logs in with a token derived from the account, such as "tok-S1". Calling it while
    // another account is signed in acts as an account switch.
    void loginAs(const char* sn) {
        KexTransport t;
        t.kexAlgoId = 1;
        t.handshakeSignAlgoId = 102;
        t.cryptoAlgoId = 1;
        t.passAlgoId = 1;
        t.hashAlgoId = 5;
        t.sessionKey = QByteArray(32, '\x5a');
        t.token = QStringLiteral("guest");
        auth->userSafe().adoptTransport(t);
        test::await(auth->login(Json{{"token", std::string("tok-") + sn}, {"sn", sn}}));
        ASSERT_EQ(auth->sn(), QString::fromLatin1(sn));
    }

    // What the signed-in account caches: a decoded reply, a chat attachment
    // and a partner's avatar (memory, disk and key record).
    void cacheAs(const QString& sn) {
        // The key "me" is the same for every account while the value is the account's own, so a
        // leftover entry would show whose it is.
        resident.put(kZone, "me", sn);
        ASSERT_TRUE(test::await(imCache()->put("att-" + sn, sealedBytes(), sn)));
        // No account is passed here: the avatar is filed under whoever is signed in, so
        // cacheAs(sn) must follow loginAs(sn). The partner is the same for all accounts, but the
        // file key differs, as in "fk-S1".
        test::await(avatars->store("partner", "fk-" + sn, kPng));
    }

    static std::shared_ptr<MediaCache> imCache() { return MediaCaches::of(toCachePartition(MediaPartitions::im())); }
    static QByteArray sealedBytes() { return QByteArray::fromHex("000102") + QByteArray(61, 's'); }

    // Asks the media store's port directly, so an entry held only in memory does not count as a
    // row.
    bool hasRow(const char* ns, const QString& sn, const QString& key) {
        return MediaCaches::port().rowGet(QString::fromLatin1(ns), sn, key).has_value();
    }
    bool hasKeyRecord(const QString& sn) {
        // The account is part of the record's name, for example "avatar:S1:key:partner", which
        // lets two accounts hold a key for the same partner.
        return StorageService::db().get("avatar:" + sn + ":key:partner").has_value();
    }
    // Every trace of sn's data: media rows (attachment, avatar) and the avatar key record.
    QList<bool> tracesOf(const QString& sn) {
        // The order is attachment, avatar, key record; a failed comparison with kAll or kNone
        // therefore shows by position which trace is wrong.
        return {hasRow("im", sn, "att-" + sn), hasRow("avatar", sn, "fk-" + sn), hasKeyRecord(sn)};
    }

    const ResidentZone kZone{"profile", 300'000, 8};
    const QByteArray kPng = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(24, 'p');
    const QList<bool> kAll{true, true, true};
    const QList<bool> kNone{false, false, false};
    test::AuthTestDevice dev;
    HttpProvider http{HttpProvider::Collaborators{}};
    ResidentCache resident;
    std::unique_ptr<FileMediaStore> files;
    StorageCategories categories;
    // The raw pointers below refer to objects the registry owns, so they are valid only until
    // TearDown clears it.
    AppTempFiles* temp = nullptr;
    AuthService* auth = nullptr;
    AvatarCache* avatars = nullptr;
    AccountsService* accounts = nullptr;
};

TEST_F(MediaFilesSessionTest, SwitchSignOutRemovalAndWipeLeaveNoOtherAccountsData) {
    ASSERT_NO_FATAL_FAILURE(loginAs("S1"));
    ASSERT_NO_FATAL_FAILURE(cacheAs("S1"));
    // Proves the traces were really written, so that a later kNone means removal and not data that
    // never existed.
    ASSERT_EQ(tracesOf("S1"), kAll);
    ASSERT_EQ(avatars->held("partner"), kPng);

    // Account switch: nothing of S1 is served to S2; S1's disk data waits for S1.
    ASSERT_NO_FATAL_FAILURE(loginAs("S2"));
    EXPECT_EQ(resident.peek<QString>(kZone, "me"), std::nullopt);
    EXPECT_EQ(avatars->held("partner"), std::nullopt);
    // S1's record is still on disk at this point, as the next check confirms, so an empty answer
    // shows that the lookup goes by the signed-in account.
    EXPECT_EQ(test::await(avatars->cachedKeyFor("partner")), QString()) << "S1's key record read as S2's";
    EXPECT_EQ(tracesOf("S1"), kAll);
    ASSERT_NO_FATAL_FAILURE(cacheAs("S2"));

    // Removing S1 while S2 is signed in takes all of S1's and nothing of S2's.
    test::await(accounts->removeAccount("S1"));
    EXPECT_EQ(tracesOf("S1"), kNone);
    EXPECT_EQ(tracesOf("S2"), kAll);
    // The memory layers now hold S2's entries under the same keys S1 used, so removing S1 must not
    // empty them wholesale.
    EXPECT_EQ(resident.peek<QString>(kZone, "me"), QString("S2"));
    EXPECT_EQ(avatars->held("partner"), kPng);

    // Sign-out empties the memory layers; the disk keeps S2's own data.
    test::await(auth->logout(std::nullopt));
    EXPECT_EQ(resident.peek<QString>(kZone, "me"), std::nullopt);
    EXPECT_EQ(avatars->held("partner"), std::nullopt);
    EXPECT_EQ(tracesOf("S2"), kAll);

    // The wipe leaves nothing of anyone.
    ASSERT_NO_FATAL_FAILURE(loginAs("S2"));
    // Sign-out emptied the memory layers, so they are filled again to give the wipe something to
    // clear there. The attachment needs no second put because its row is still on disk.
    resident.put(kZone, "me", QString("S2"));
    test::await(avatars->store("partner", "fk-S2", kPng));
    test::await(accounts->wipeLocalData(false));
    EXPECT_EQ(tracesOf("S2"), kNone);
    EXPECT_EQ(resident.peek<QString>(kZone, "me"), std::nullopt);
    EXPECT_EQ(avatars->held("partner"), std::nullopt);
}

TEST_F(MediaFilesSessionTest, RemovingTheSignedInAccountSignsOutAndClearsIt) {
    ASSERT_NO_FATAL_FAILURE(loginAs("S1"));
    ASSERT_NO_FATAL_FAILURE(cacheAs("S1"));
    test::await(accounts->removeAccount("S1"));
    // Unlike the removal of S1 above, the account here is the current one, so the session has to
    // end too. No logout is called by the test; the memory layers must be empty through the
    // removal alone.
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_EQ(tracesOf("S1"), kNone);
    EXPECT_EQ(resident.peek<QString>(kZone, "me"), std::nullopt);
    EXPECT_EQ(avatars->held("partner"), std::nullopt);
}

}  // namespace register_files_test
}  // namespace zk
