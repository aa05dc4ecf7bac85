// The device key page in the composed app against the staff key peer: this device's real key
// applied for, approved on the desk, active; the administrator's next staff call then carries a
// signature the peer accepts; a replaced key is pending again.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/im_keys_peer.h"
#include "peer/staff_key_peer.h"
#include "peer/sys_devices_peer.h"
#include "peer/sysadmin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/tap_target.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace staff_key_wiring_test_detail {

class StaffKeyWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        auth.attachSealed(peer);
        accounts.setCodeSink([](const QString&) {});
        accounts.setCaptcha(false);
        accounts.install(peer);
        admin.install(peer, &accounts);
        sysadmin.install(peer);
        peer::FlowFormsPeer::seedCatalogue(flow);
        flow.install(peer);
        sysadmin.attach(flow);
        devices.install(peer);
        keys.install(peer);
        adminSn = sysadmin.addStaff(QStringLiteral("sysop"), QStringLiteral("Sys Op"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                    {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole}).sn;
        imKeys.install(peer);
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("snackbar_message"), 0) == nullptr; }, 10000));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // The key page opened afresh, once it shows the part of that state.
    QWidget* openKey(const QString& part) {
        find<Router>().open(routePath(RouteId::home));
        EXPECT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/home")); }, 10000));
        find<Router>().open(routePath(RouteId::staffDeviceKey));
        return shown<QWidget>(part, 15000);
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{auth};
    peer::AdminPeer admin;
    peer::SysadminPeer sysadmin{accounts, admin, auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::SysDevicesPeer devices{admin, auth, &flow, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::StaffKeyPeer keys{admin, &flow, devices, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImKeysPeer imKeys;
    QString adminSn;
};

TEST_F(StaffKeyWiringTest, AppliedApprovedActiveThenSignedAndReplaced) {
    kex.setSessionSn(adminSn);
    composeSignedInWithRoles(adminSn, admin.rolesOf(adminSn));
    if (HasFatalFailure()) return;
    ASSERT_NE(openKey(QStringLiteral("staff_key_none")), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("staffkey-01-none")));
    auto* apply = enabled<QPushButton>(QStringLiteral("staff_key_apply"), 10000);
    ASSERT_NE(apply, nullptr);
    apply->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("staff_key_pending"), 15000), nullptr);
    ASSERT_TRUE(keys.key(adminSn).pending);
    EXPECT_TRUE(keys.key(adminSn).pending->pub.startsWith(QLatin1String("ed25519:")));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("staffkey-02-pending")));

    flow.instance(keys.key(adminSn).pending->instId)->state = 3;  // approved on the desk
    ASSERT_NE(openKey(QStringLiteral("staff_key_active")), nullptr);
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("staffkey-03-active")));

    // The next staff call is signed under the registered key and admitted.
    const int checked = keys.signaturesChecked;
    find<Router>().open(routePath(RouteId::adminSysDevices));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_dev_card"), 15000), nullptr);
    EXPECT_GT(keys.signaturesChecked, checked);
    EXPECT_EQ(admin.refusalsOf(adminSn), 0);

    ASSERT_NE(openKey(QStringLiteral("staff_key_active")), nullptr);
    auto* regen = enabled<QPushButton>(QStringLiteral("staff_key_regen"), 10000);
    ASSERT_NE(regen, nullptr);
    const QString before = keys.key(adminSn).pub;
    regen->click();
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 10000);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("staff_key_pending"), 15000), nullptr);
    ASSERT_TRUE(keys.key(adminSn).pending);
    EXPECT_NE(keys.key(adminSn).pending->pub, before);
}

}  // namespace staff_key_wiring_test_detail
}  // namespace zk
