// The roles page as a system administrator reaches it in the composed app against the roles
// peer: a role's allow-list typed as chips and saved through the real step-up dialog, the
// saved list enforced on the role-10 account's next call, the lock-out guard over every role
// the administrator holds, another administrator's change met by the notice, a list whose
// answer is lost read back, and the refusal page of a non-staff account.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/router/router.h"
#include "features/staff/sys_roles/sys_roles_controller.h"
#include "features/staff/sys_roles/ui/ip_range_editor.h"
#include "page_parts/staff/kit/ui/save_action.h"
#include "peer/account_peer.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/sys_roles_peer.h"
#include "peer/sysadmin_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/tap_target.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the composed app with simulated clicks and keys while peer objects in the same process
// play the server, so a test can compare the screen with what the peer stored. installPeer() wires
// the peers and creates three accounts, start() composes the app signed in as one of them, and
// openRole() walks from the roles page to a role's editor. Tests call setIps() on the roles peer
// to act as another administrator, and read its recorded bodies to learn what was posted.
class SysRolesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        auth.attachSealed(peer);
        accounts.setCodeSink([](const QString&) {});
        accounts.setCaptcha(false);
        accounts.install(peer);
        admin.install(peer, &accounts);
        sysadmin.install(peer);
        flow.install(peer);
        sysadmin.attach(flow);
        roles.install(peer);
        // Holds roles 2 and 10, so restricting one of them leaves the other to admit this account.
        // The lock-out test depends on the pair.
        adminSn = sysadmin.addStaff(QStringLiteral("sysop"), QStringLiteral("Sys Op"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                    {peer::AdminPeer::kSysadminRole, peer::AdminPeer::kStaffRole}).sn;
        // Holds role 10 alone: once that role's list excludes the caller's address, no other role
        // can let this account in.
        operatorSn = sysadmin.addStaff(QStringLiteral("operator"), QStringLiteral("Operator"), QStringLiteral("c2FsdA==:aGFzaA=="),
                                       {peer::AdminPeer::kStaffRole}).sn;
        plainSn = accounts.addAccount(QStringLiteral("plain"), QStringLiteral("c2FsdA==:aGFzaA=="), false);
        keys.install(peer);
    }

    void start(const QString& sn) {
        // The same sn goes to kex and to the composed sign-in, so both ends agree on who is
        // calling.
        kex.setSessionSn(sn);
        composeSignedInWithRoles(sn, admin.rolesOf(sn));
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // Waits until no snackbar is visible, so none covers the picture. A failed ASSERT leaves
        // just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(test::spinUntil([&] { return shown<QLabel>(QStringLiteral("snackbar_message"), 0) == nullptr; }, 10000));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // The roles page, then the allow-list page of a role; its editor once shown.
    IpRangeEditor* openRole(int id) {
        find<Router>().open(routePath(RouteId::adminSysRoles));
        auto* card = shown<TapTarget>(QStringLiteral("role-card-") + QString::number(id), 10000);
        // Returns null instead of asserting, because a gtest ASSERT needs a function returning
        // void; callers must check the pointer.
        if (!card) return nullptr;
        QTest::mouseClick(card, Qt::LeftButton);
        return shown<IpRangeEditor>(QStringLiteral("ip-range-editor"), 10000);
    }

    // Members are built in declaration order: auth and admin must stay above the peers whose
    // constructors take them.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{auth};
    peer::AdminPeer admin;
    peer::SysadminPeer sysadmin{accounts, admin, auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::SysRolesPeer roles{admin, auth};
    peer::ImKeysPeer keys;
    QString adminSn;
    QString operatorSn;
    QString plainSn;
};

TEST_F(SysRolesWiringTest, ARestrictedRoleRefusesItsStaffUntilTheirAddressIsAdded) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    IpRangeEditor* editor = openRole(peer::AdminPeer::kStaffRole);
    ASSERT_NE(editor, nullptr);
    // The comma ends the first entry, which becomes a range. The space after "nope" ends a second
    // one that is no range, so it stays in the field as text.
    QTest::keyClicks(editor->input(), QStringLiteral("10.1.2.3/8, nope "));
    ASSERT_EQ(editor->state().nets().size(), 1);
    EXPECT_EQ(editor->input()->text(), QStringLiteral("nope"));
    auto* save = shown<SaveAction>(QStringLiteral("role_ips_save"));
    ASSERT_NE(save, nullptr);
    // Text not yet taken holds the save back.
    EXPECT_NE(shown<QWidget>(QStringLiteral("sys_ip_pending")), nullptr);
    EXPECT_FALSE(save->hasAction());
    editor->input()->selectAll();
    QTest::keyClick(editor->input(), Qt::Key_Backspace);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("sys_ip_pending"), 0), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }));
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysroles-02-list")));
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The page closes with the saved list and the card shows it.
    ASSERT_NE(shown<QLabel>(QStringLiteral("role-pill"), 15000), nullptr);
    EXPECT_EQ(roles.role(peer::AdminPeer::kStaffRole)->ips, QStringList{QStringLiteral("10.0.0.0/8")});
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysroles-01-roles")));

    // The role-10 account's next staff call from 127.0.0.1 is refused; the administrator's role 2 still admits him.
    const int before = admin.refusalsOf(operatorSn);
    // The operator's call goes straight to the peer with a session of its own, leaving the app
    // signed in as the administrator.
    peer::PeerSession op;
    op.sn = operatorSn;
    EXPECT_EQ(roles.answer(QStringLiteral("/admin/role/list"), Json::object(), op).map.value("key", std::string()),
              "system.ip_denied");
    EXPECT_GT(admin.refusalsOf(operatorSn), before);

    editor = openRole(peer::AdminPeer::kStaffRole);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->input(), QStringLiteral("127.0.0.1 "));
    // The first page has closed, so its save button must not be used again. The comma expression
    // looks the button up anew on every try and returns the condition after it.
    ASSERT_TRUE(test::spinUntil([&] { return save = shown<SaveAction>(QStringLiteral("role_ips_save")), save && save->hasAction(); }));
    save->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return roles.role(peer::AdminPeer::kStaffRole)->ips.size() == 2; }, 15000));
    EXPECT_EQ(roles.answer(QStringLiteral("/admin/role/list"), Json::object(), op).map.value("state", 0), 1);
}

TEST_F(SysRolesWiringTest, AListLeavingNoneOfHisRolesAdmittingHimCannotBeSaved) {
    roles.setIps(peer::AdminPeer::kStaffRole, {QStringLiteral("10.0.0.0/8")});
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    IpRangeEditor* editor = openRole(peer::AdminPeer::kSysadminRole);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->input(), QStringLiteral("192.168.0.0/16 192.168.1.0/24 "));
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_ip_lockout")), nullptr);
    // The narrower range is marked and kept.
    ASSERT_EQ(editor->state().nets().size(), 2);
    ASSERT_NE(shown<QLabel>(QStringLiteral("ip-chip-redundant")), nullptr);
    EXPECT_FALSE(shown<SaveAction>(QStringLiteral("role_ips_save"))->hasAction());
    ASSERT_NO_FATAL_FAILURE(shot(QStringLiteral("sysroles-03-lockout")));
    // Adding his own address lifts it.
    auto* mine = shown<QWidget>(QStringLiteral("ip-add-mine"));
    ASSERT_NE(mine, nullptr);
    QTest::mouseClick(mine, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("sys_ip_lockout"), 0) == nullptr; }));
    EXPECT_TRUE(shown<SaveAction>(QStringLiteral("role_ips_save"))->hasAction());
    // The test never presses save; the notice appeared and went without any list reaching the
    // peer.
    EXPECT_TRUE(roles.bodies.value(QStringLiteral("/admin/role/ips")).isEmpty());
}

TEST_F(SysRolesWiringTest, ASecondAdministratorsChangeMeetsTheNoticeAndNothingIsSent) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    IpRangeEditor* editor = openRole(12);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->input(), QStringLiteral("10.0.0.0/8 "));
    auto* save = shown<SaveAction>(QStringLiteral("role_ips_save"));
    ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }));
    // Changed after the page has read the role and before the click, so the page still works from
    // the old, empty list when it saves.
    roles.setIps(12, {QStringLiteral("172.16.0.0/12")});
    save->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("sys_ip_changed"), 10000), nullptr);
    // Looked up again because the editor found earlier may have been replaced when the page took
    // in the other list.
    auto* fresh = shown<IpRangeEditor>(QStringLiteral("ip-range-editor"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->state().nets(), parseRanges({QStringLiteral("172.16.0.0/12")}));
    EXPECT_TRUE(roles.bodies.value(QStringLiteral("/admin/role/ips")).isEmpty());
}

// A list whose answer is lost may have been saved: the roles read back show it
// stored as sent, and the page closes on it as on a saved one.
TEST_F(SysRolesWiringTest, AListWhoseAnswerIsLostIsReadBackAndThePageClosesOnIt) {
    ASSERT_NO_FATAL_FAILURE(start(adminSn));
    IpRangeEditor* editor = openRole(12);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->input(), QStringLiteral("10.0.0.0/8 "));
    auto* save = shown<SaveAction>(QStringLiteral("role_ips_save"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return save->hasAction(); }));
    save->click();
    ASSERT_NO_FATAL_FAILURE(test::awaitStepUpCode());
    // Must come after the step-up dialog is up. By then the first post has had its answer, so the
    // dropped reply is that of the second post, the one sent with the code. Dropped earlier, it
    // would hit the first.
    peer.dropNextReply(QStringLiteral("/api/v1/admin/role/ips"));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_TRUE(test::spinUntil([&] { return shown<IpRangeEditor>(QStringLiteral("ip-range-editor"), 0) == nullptr; }, 15000))
        << "the page offers the same list again";
    EXPECT_NE(shown<TapTarget>(QStringLiteral("role-card-12"), 10000), nullptr);
    EXPECT_EQ(roles.role(12)->ips, QStringList{QStringLiteral("10.0.0.0/8")});
    // Exactly two also shows that the page did not post the list again after losing the answer.
    EXPECT_EQ(roles.bodies.value(QStringLiteral("/admin/role/ips")).size(), 2) << "the first post and the verified one";
}

TEST_F(SysRolesWiringTest, ASignedInNonStaffAccountSeesTheRefusalAndPostsNothing) {
    ASSERT_NO_FATAL_FAILURE(start(plainSn));
    find<Router>().open(routePath(RouteId::adminSysRoles));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName().startsWith(QStringLiteral("/feature_off")); }, 10000))
        << currentRouteName().toStdString();
    // Checks the whole map and not just the save path, so a recorded body for any roles path would
    // fail the test.
    EXPECT_TRUE(roles.bodies.isEmpty());
}

}  // namespace
}  // namespace zk
