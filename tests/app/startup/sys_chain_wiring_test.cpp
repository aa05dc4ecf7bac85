// The wallet chain catalogue as the composed app reaches it against the
// catalogue peer: a system administrator opens the page and closes testnet
// through the real step-up dialog; an account without staff is turned away before anything is asked, and a staff
// member without the system administration meets the server's refusal.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_chain_peer.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_switch.h"

#include <QDateTime>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kChainAdminSn = "10001";

class SysChainWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kChainAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        chain.seed();
        chain.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void open(QList<int> roles) {
        admin.setStaff(QString::fromLatin1(kChainAdminSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kChainAdminSn), roles);
        find<Router>().open(routePath(RouteId::adminSysChainNodes));
    }

    int lists() const { return chain.bodies.value(QStringLiteral("/admin/walletnode/list")).size(); }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ChainCatalogPeer chain{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(SysChainWiringTest, AnAdministratorClosesTestnetThroughTheStepUp) {
    open({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole});
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_net_1"), 15000), nullptr);
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_net_child_2"), 0), nullptr);
    // The testnet tab's switch, saved with the authenticator code.
    auto* tab = shown<QWidget>(QStringLiteral("sys_chain_tabs"), 0);
    ASSERT_NE(tab, nullptr);
    auto* sw = shown<AppSwitch>(QStringLiteral("sys_chain_testnet"), 0);
    if (!sw) {
        for (auto* b : tab->findChildren<QAbstractButton*>())
            if (b->text() == zk::tr(QStringLiteral("wallet_net_testnet"))) b->click();
        sw = shown<AppSwitch>(QStringLiteral("sys_chain_testnet"), 5000);
    }
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(sw->isChecked());
    sw->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return chain.testnetState == 0; }, 15000));
    const Json sent = chain.bodies.value(QStringLiteral("/admin/walletnode/testnet/state")).last();
    EXPECT_EQ(sent.value("rev", std::string()), "1");
    EXPECT_EQ(sent.value("state", Json()), Json(0));
    // The reload shows it closed.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* s : window->findChildren<AppSwitch*>(QStringLiteral("sys_chain_testnet")))
            if (s->isVisible() && !s->isChecked()) return true;
        return false;
    }, 15000));
}

TEST_F(SysChainWiringTest, AStaffMemberWithoutTheSystemAdministrationMeetsTheServersRefusal) {
    open({peer::AdminPeer::kStaffRole});
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_chain_error"), 15000), nullptr);
    EXPECT_EQ(lists(), 1);
    EXPECT_TRUE(chain.bodies.value(QStringLiteral("/admin/walletnode/testnet/state")).isEmpty());
}

TEST_F(SysChainWiringTest, AnAccountWithoutStaffIsTurnedAwayBeforeAnythingIsAsked) {
    open({});
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_chain_page"), 0), nullptr);
    EXPECT_EQ(lists(), 0);
}

}  // namespace
}  // namespace zk
