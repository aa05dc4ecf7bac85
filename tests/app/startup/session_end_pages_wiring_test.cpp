// The end of a sign-in in the composed app against the test peer: a staff
// member has the console, its payment-code queue and a claimed claim open (its
// payment reference and screenshot shown under the secure-screen hold) with
// the verdict sheet over it; the sign-in ends by sign-out, by the server
// refusing the session, by another account signing in, by the account's
// deletion, or by a sign-out or a wipe while the lock screen shows. No page
// pushed above the routes stays, no sheet or dialog either, none of their
// controllers lives on, and the hold is given back.
#include "app/startup/ui/app_composition.h"

#include "app/startup/landing.h"
#include "core/net/app_lifecycle.h"
#include "core/router/router.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/staff/shop_ops/shop_ops_claim_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "services/account/auth/accounts_service.h"
#include "services/display/screen_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::session_end_pages_wiring_test {

constexpr const char* kStaffSn = "10001";
constexpr const char* kBuyerSn = "100000000000000042";
constexpr const char* kNextSn = "10002";

enum class End { signOut, refusedByServer, nextAccount, accountDeleted, signOutWhileLocked, wipeWhileLocked };

struct Case {
    const char* name;
    End end;
    RouteId lands;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SessionEndPagesWiringTest : public test::ComposedAppTest, public ::testing::WithParamInterface<Case> {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        ops.seed();
        ops.seedClaimOrders(QString::fromLatin1(kBuyerSn));
        ops.grantAll(QString::fromLatin1(kStaffSn));
        ops.install(peer);
    }

    bool click(const QString& name) {
        auto* b = enabled<QAbstractButton>(name, 10000);
        if (b) b->click();
        return b != nullptr;
    }

    // Live widgets of that name anywhere in the window, shown or not.
    int alive(const char* name) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(window->findChildren<QWidget*>(QString::fromLatin1(name)).size());
    }

    // The auto-lock closes the app over what is open.
    void lock() {
        find<AppLifecycle>().hooks().showScreenUnlock(AppLifecycle::UnlockKind::password);
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
    }

    // Under the lock screen nothing of the ended sign-in is left open; the lock screen itself stays.
    void expectOnlyTheLockScreen() {
        ASSERT_TRUE(test::spinUntil([&] { return alive("shopops_verdict_sheet") == 0; }, 15000));
        const QList<OverlayEntry*> open = find<OverlayHost>().entries();
        ASSERT_EQ(open.size(), 1);
        EXPECT_TRUE(open.first()->content()->inherits("zk::UnlockView"));
        EXPECT_EQ(window->plainCount(), 0);
    }

    void endTheSignIn(End end) {
        AuthService& session = find<AuthService>();
        switch (end) {
            case End::signOut:
                test::await(session.logout(std::nullopt));
                break;
            case End::refusedByServer:
                // The next call meets the refusal; the transport ends the session.
                ASSERT_TRUE(peer.sessions().forget(session.token()));
                test::await(session.refreshMy());
                break;
            case End::nextAccount:
                test::await(session.login(Json{{"token", toStd(session.token())}, {"sn", kNextSn}}));
                break;
            case End::accountDeleted:
                // What the settings run once the server took the deletion.
                test::await(find<AccountsService>().removeAccount(QString::fromLatin1(kStaffSn)));
                break;
            case End::signOutWhileLocked:
                ASSERT_NO_FATAL_FAILURE(lock());
                ASSERT_FALSE(HasFatalFailure());
                test::await(session.logout(std::nullopt));
                ASSERT_NO_FATAL_FAILURE(expectOnlyTheLockScreen());
                ASSERT_FALSE(HasFatalFailure());
                find<UnlockController>().verifySecret(QStringLiteral("2580"));
                break;
            case End::wipeWhileLocked:
                // The lock's secret forgotten: the app's data go, and the lock screen asks for a new one.
                ASSERT_NO_FATAL_FAILURE(lock());
                ASSERT_FALSE(HasFatalFailure());
                test::await(find<AuthLanding>().deleteAppLock(true));
                ASSERT_NO_FATAL_FAILURE(expectOnlyTheLockScreen());
                ASSERT_FALSE(HasFatalFailure());
                find<UnlockController>().saveSecret(QStringLiteral("2580"), UnlockType::password);
                break;
        }
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders};
};

TEST_P(SessionEndPagesWiringTest, LeavesNoPageOrSheetOfTheEndedSignIn) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}));
    ASSERT_FALSE(HasFatalFailure());
    ScreenService& screen = find<ScreenService>();
    const int secureBefore = screen.secureCount();

    // The console at its payment-code queue, a claim claimed and its proof shown.
    find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "qr"}}));
    ASSERT_TRUE(test::spinUntil([&] { return enabled<QWidget>(QStringLiteral("shopops_qr_5001"), 0) != nullptr; }, 15000));
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("shopops_qr_5001")), Qt::LeftButton);
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_claim")));
    ASSERT_TRUE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_NE(shown<QLabel>(QStringLiteral("shopops_qrd_ref"), 10000), nullptr);
    ASSERT_EQ(window->plainCount(), 2);  // the queue and the claim
    ASSERT_GT(screen.secureCount(), secureBefore);
    // The proof seen, the verdict sheet over the claim.
    ASSERT_TRUE(test::spinUntil([&] {
        for (auto* claim : window->findChildren<ShopOpsClaimController*>())
            if (claim->proofShown()) return true;
        return false;
    }, 15000));
    ASSERT_TRUE(click(QStringLiteral("shopops_qr_verdict")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_verdict_sheet"), 10000), nullptr);

    ASSERT_NO_FATAL_FAILURE(endTheSignIn(GetParam().end));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(test::spinUntil([] { return !bootState().shellSwitching; }, 15000));
    const QString lands = routePath(GetParam().lands);
    ASSERT_TRUE(test::spinUntil([&] { return currentRouteName().startsWith(lands); }, 15000))
        << currentRouteName().toStdString();
    EXPECT_EQ(window->plainCount(), 0);
    EXPECT_TRUE(find<OverlayHost>().entries().isEmpty());
    EXPECT_EQ(alive("shopops_verdict_sheet"), 0);
    EXPECT_EQ(alive("shopops_qr_page"), 0);
    EXPECT_EQ(alive("shopops_claim_page"), 0);
    EXPECT_EQ(alive("shopops_qrd_ref"), 0);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_5001"), 0), nullptr);
    EXPECT_EQ(screen.secureCount(), secureBefore);
}

INSTANTIATE_TEST_SUITE_P(Ends, SessionEndPagesWiringTest,
                         ::testing::Values(Case{"SignOut", End::signOut, RouteId::guideLogin},
                                           Case{"RefusedByTheServer", End::refusedByServer, RouteId::guideLogin},
                                           Case{"AnotherAccountSignsIn", End::nextAccount, RouteId::home},
                                           Case{"AccountDeleted", End::accountDeleted, RouteId::guideLogin},
                                           Case{"SignOutWhileLocked", End::signOutWhileLocked, RouteId::guideLogin},
                                           Case{"WipeWhileLocked", End::wipeWhileLocked, RouteId::guideLogin}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace zk::session_end_pages_wiring_test
