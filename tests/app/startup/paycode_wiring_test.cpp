// The pay code page as a signed-in user reaches it: "/pay/payment" issues a
// code against the test peer, draws it over the source bar, and withdraws it
// when the page is left.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/money/balance/code/paycode_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "routing/app_pages.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs the composed app against peers that live in the fixture, and judges it by the records those
// peers keep. installPeer seeds account 10001 and hooks the peers onto the base fixture's server,
// while start composes the app signed in under the same number, so the two must agree. The test
// compares the drawn code with the entry in codes, then looks for that entry's hash in cancels
// after going back.
class PaycodeWiringTest : public test::ComposedAppTest {
protected:
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    // The ledger takes the address of auth, so auth has to stay declared above it.
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::PayCodePeer codes{[] { return QDateTime::currentSecsSinceEpoch(); }};

    void installPeer() override {
        kex.setSessionSn(QStringLiteral("10001"));
        ledger.openDemoAccount(QStringLiteral("10001"), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.install(peer);
        codes.install(peer);
    }

    void start() {
        composeSignedIn(QStringLiteral("10001"));
    }
};

TEST_F(PaycodeWiringTest, ThePageShowsAPeerCodeAndWithdrawsItOnLeaving) {
    ASSERT_NO_FATAL_FAILURE(start());
    find<Router>().open(routePath(RouteId::payPayment));
    AppQrImage* qr = nullptr;
    // The inner lookup gets 0, leaving all the waiting to the outer spin.
    ASSERT_TRUE(test::spinUntil([&] {
        qr = shown<AppQrImage>(QStringLiteral("balance_paycode_qr"), 0);
        return qr != nullptr;
    }, 15000));
    ASSERT_EQ(codes.codes.size(), 1);
    EXPECT_EQ(qr->data(), codes.codes[0].content);
    EXPECT_EQ(codes.codes[0].source, QStringLiteral("balance:MYR"));
    auto* name = shown<QLabel>(QStringLiteral("balance_paycode_method_name"), 5000);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("MYR"));
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(QStringLiteral("01-pay-code")));
    }
    find<Router>().back();
    // The emptiness check guards last(). Taking the last code rather than the first keeps the
    // check on the newest one if another was issued meanwhile.
    ASSERT_TRUE(test::spinUntil([&] { return !codes.codes.isEmpty() && codes.cancels.contains(codes.codes.last().hash); }, 10000));

}

}  // namespace
}  // namespace zk
