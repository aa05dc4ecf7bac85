// The session's side of the kit's account ports: the own avatar's reset step
// reloads the kit's one avatar controller, and makes none while there is none.
#include "app/startup/kit_account_ports.h"
#include "core/registry.h"
#include "services/account/auth/session_hooks.h"
#include "support/chrome_fakes.h"
#include "widgets/avatar_controller.h"
#include "widgets/kit_ports.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs every reset step, as the session does when it becomes active.
void resetSession(const SessionHooks& hooks, const QString& sn) {
    for (const auto& step : hooks.sessionReset()) step.run(sn);
}

TEST(KitAccountPortsTest, TheResetStepReloadsTheKitsAvatarAndMakesNoneWithoutOne) {
    KitPorts kit;
    SessionHooks hooks;
    registerKitAccountPorts(kit, KitAccountDeps{}, hooks);
    EXPECT_NE(kit.session.get(), nullptr);
    EXPECT_NE(kit.avatars.get(), nullptr);

    resetSession(hooks, QStringLiteral("S1"));  // no controller yet: none is made
    EXPECT_EQ(kit.avatar.get(), nullptr);
    EXPECT_FALSE(Registry::instance().isRegistered<AvatarController>());

    test::FakeKitSession session;
    test::FakeAvatarSource pictures;
    KitAccountInfo info;
    info.sn = QStringLiteral("S1");
    session.info = info;
    session.signedIn.set(true);
    AvatarController avatar(&session, &pictures);
    kit.avatar = &avatar;
    avatar.onDownloadAvatar();
    pictures.deliver(QStringLiteral("S1"), "old");
    ASSERT_EQ(avatar.bytes().get(), QByteArray("old"));
    resetSession(hooks, QStringLiteral("S1"));  // an account change: emptied, then loaded again
    EXPECT_TRUE(avatar.bytes().get().isEmpty());
    EXPECT_EQ(pictures.loads, (QStringList{QStringLiteral("S1"), QStringLiteral("S1")}));
    Registry::instance().clear();
}

}  // namespace
}  // namespace zk
