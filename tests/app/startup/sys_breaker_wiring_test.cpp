// The balance circuit breaker as the staff reach it in the composed app against
// the breaker peer: a system administrator halts an asset through the action
// sheet, its confirmation and the step-up dialog, then confirms a colleague's
// resume request; an account without a staff role meets the guard and asks
// nothing; a staff member without the breaker's rights sees the server's refusal.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "peer/sys_ops_peer.h"
#include "routing/app_pages.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace sys_breaker_wiring_test {

constexpr const char* kBreakerAdminSn = "10001";

class SysBreakerWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kBreakerAdminSn));
        auth.attachSealed(peer);
        admin.install(peer);
        breaker.seed();
        breaker.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void start(QList<int> roles) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kBreakerAdminSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kBreakerAdminSn), roles);
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // Types the reason, submits, confirms a danger question when one comes, and answers the step-up.
    void submitSheet(const QString& reason, bool danger) {
        auto* text = shown<QPlainTextEdit>(QStringLiteral("bal_brk_reason"), 5000);
        ASSERT_NE(text, nullptr);
        text->setPlainText(reason);
        shot(QStringLiteral("breaker-sheet-") + QString::number(++sheets));
        shown<QPushButton>(QStringLiteral("bal_brk_submit"), 5000)->click();
        if (danger) {
            auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 5000);
            ASSERT_NE(ok, nullptr);
            ok->click();
        }
        test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    }

    int sheets = 0;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::BreakerPeer breaker{&admin, &auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(SysBreakerWiringTest, AnAdministratorHaltsAllAndConfirmsTheColleaguesResumeRequest) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole}));
    find<Router>().open(routePath(RouteId::adminSysBalanceBreaker));
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_brk_ops_card"), 15000), nullptr);
    shot(QStringLiteral("breaker-page-admin"));
    shown<QPushButton>(QStringLiteral("bal_brk_op_all"), 5000)->click();
    ASSERT_NO_FATAL_FAILURE(submitSheet(QStringLiteral("audit of all ledgers"), true));
    ASSERT_TRUE(test::spinUntil([&] { return breaker.halts.contains(QStringLiteral("all")); }, 15000));
    EXPECT_FALSE(breaker.haltOf(QStringLiteral("MYR")).isEmpty());
    // The page reloads: the halt-all row now offers its resume, and the operation is gone.
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_brk_resume_all"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("bal_brk_op_all"), 0), nullptr);
    // The colleague's request for USDT: confirmed here, and the halt is gone.
    auto* confirm = shown<QPushButton>(QStringLiteral("bal_brk_resume_USDT"), 5000);
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    ASSERT_NO_FATAL_FAILURE(submitSheet(QStringLiteral("checked the rules"), false));
    ASSERT_TRUE(test::spinUntil([&] { return !breaker.halts.contains(QStringLiteral("USDT")); }, 15000));
    EXPECT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("bal_brk_halt_USDT"), 0); }, 15000));
    shot(QStringLiteral("breaker-page-halted-all"));
    // The backfill sheet preselects the command-line halt.
    shown<QPushButton>(QStringLiteral("bal_brk_op_backfill"), 5000)->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bal_brk_bf_submit"), 5000), nullptr);
    shot(QStringLiteral("breaker-backfill-sheet"));
}

TEST_F(SysBreakerWiringTest, AnAccountWithoutAStaffRoleMeetsTheGuardAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    find<Router>().open(routePath(RouteId::adminSysBalanceBreaker));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_TRUE(breaker.bodies.isEmpty());
}

TEST_F(SysBreakerWiringTest, APlainStaffMemberSeesTheServersRefusal) {
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    find<Router>().open(routePath(RouteId::adminSysBalanceBreaker));
    auto* failed = shown<AppLoadFailState>(QStringLiteral("bal_brk_error"), 15000);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->denied());
    shot(QStringLiteral("breaker-refused"));
    EXPECT_EQ(breaker.bodies.keys(), QStringList{QStringLiteral("/admin/balance/breaker/get")});
}

}  // namespace sys_breaker_wiring_test
}  // namespace zk
