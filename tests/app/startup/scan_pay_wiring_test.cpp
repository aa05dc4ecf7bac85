// Scanned balance codes in the composed app against the test peer: the
// scanner's balance rule resolves another user's receive code to the pay-to
// page and a pay code to the merchant's collect page; a "balance_pending"
// push for a request against the open pay code page's code opens its sheet.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_scan_ui.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "peer/receive_peer.h"
#include "peer/scan_pay_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "locales/locales.h"
#include "widgets/ui/app_qr_image.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Puts the composed app in front of peers that share state: receive codes, pay codes and scanned
// codes are all answered over one ledger, so an action taken as the second account shows up in
// what the app reads as the first. A test calls start() before anything else, then drives the app
// through scanText() or the router and the other side of the deal through the peers.
class ScanPayWiringTest : public test::ComposedAppTest {
protected:
    // Declaration order matters from here to scan: members are built top down, and the later peers
    // are handed pointers to the earlier ones.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::PayCodePeer codes{[] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ReceivePeer receive{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ScanPayPeer scan{&ledger, &receive, &codes};
    // The app signs in as this account; the other one is played by calling the peers directly with
    // its number.
    const QString me = QStringLiteral("10001");
    const QString other = QStringLiteral("30003");

    void installPeer() override {
        // The session number matches the account that start() logs in with. Accounts and names are
        // filled in before the peers are installed, so the first request already finds them.
        kex.setSessionSn(me);
        ledger.openDemoAccount(me, QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openAccount(other, QStringLiteral("Ah Hock"), {{"MYR", "5000"}}, QStringLiteral("135790"));
        codes.name(other, QStringLiteral("Ah Hock"));
        codes.name(me, QStringLiteral("Mei Tan"));
        // The pay code peer gets only a clock when it is built, so the ledger has to be handed
        // over here.
        codes.useLedger(&ledger);
        ledger.install(peer);
        codes.install(peer);
        receive.install(peer);
        scan.install(peer);
    }

    // Brings the app to a signed-in state with no lock screen. An ASSERT that fails in here only
    // leaves this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void start() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->show();
        // The lock screen comes up some time after the window. Looking for its overlay entry
        // before the controller is registered could find nothing to close.
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        // The controller goes away after the entry is finished, not necessarily at once; waiting
        // for it keeps the PIN below from being set while the lock is still up.
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
        AuthService& a = find<AuthService>();
        // The login sends the service's token, which is read only after the key exchange has
        // succeeded.
        const KexOutcome kexed = test::await(a.keyExchange());
        ASSERT_EQ(kexed.result, KeyExchangeResult::success);
        test::await(a.login(Json{{"token", toStd(a.token())}, {"sn", toStd(me)}}));
    }

    // Runs the scanner's balance rule on a text as the camera page would.
    bool scanText(const QString& text) {
        // An unfilled slot gives false, the same answer as a rule that passes the text on, so a
        // failed ASSERT_TRUE(scanText(...)) can mean either.
        const ScanRule* rule = find<StartupRegistries>().scan.slot(QStringLiteral("balance"));
        if (!rule) return false;
        // Only replace does real work, by moving the app's own router; restart and toast do
        // nothing, so a refused code leaves no trace on screen.
        ScanMoves moves;
        moves.replace = [](RouteId id, RouteQuery query, std::any arguments) {
            replaceRoute(id, std::move(query), std::move(arguments));
        };
        moves.restart = []() -> QCoro::Task<> { co_return; };
        moves.toast = [](QString, MessageType) {};
        return test::await((*rule)(text, moves));
    }

    void shot(const QString& name) {
        // Without the variable this returns before it hides any toast, so an ordinary run leaves
        // the window untouched.
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // Toasts of neighbours this peer does not serve would cover the page.
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) w->hide();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
};

TEST_F(ScanPayWiringTest, AReceiveCodeOpensThePayToPageAndAPayCodeTheCollectPage) {
    ASSERT_NO_FATAL_FAILURE(start());
    receive.openDemo(other);
    ASSERT_TRUE(scanText(receive.staticCode(other)));
    // The first wait is the long one because the page has to be opened and filled; the parts
    // checked after it get 5 seconds.
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_pay_payee"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("balance_pay_offcard_MYR"), 5000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("balance_pay_method_bar"), 5000), nullptr);
    shot(QStringLiteral("pay-to"));
    // Another user's pay code, scanned by this account as the merchant.
    const peer::SealedReply made = codes.answer(QStringLiteral("/balance/paycode/new"), Json{{"source", "balance:MYR"}}, other);
    // The code was made by asking the peer as the other account, past the app, which is signed in
    // as the merchant. Its text sits under value.content in the reply.
    const QString content = toQString(made.map["value"]["content"].get<std::string>());
    ASSERT_TRUE(scanText(content));
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_collect_page"), 15000), nullptr);
    auto* go = shown<QPushButton>(QStringLiteral("balance_collect_go"), 5000);
    ASSERT_NE(go, nullptr);
    shot(QStringLiteral("collect-form"));
    auto* edit = shown<QLineEdit>(QStringLiteral("balance_collect_amount_input"), 5000);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("12.50"));
    go->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_collect_waiting"), 15000), nullptr);
    // Still the single code the payer made above: collecting used it and added none.
    ASSERT_EQ(codes.codes.size(), 1);
    shot(QStringLiteral("collect-waiting"));
    // The payer pays; the merchant's next status read shows the outcome.
    const QString pendid = toQString(codes.answer(QStringLiteral("/balance/pending/watch"), Json::object(), other)
                                         .map["value"]["pending"]["pendid"]
                                         .get<std::string>());
    // Only the peer's record changes here, so the page has to learn of it by asking. The widget
    // awaited next carries the same 3 at the end of its name.
    codes.setState(pendid, 3);
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_collect_outcome_3"), 15000), nullptr);
    shot(QStringLiteral("collect-done"));
    // True means that the rule took the text, not that a page opened: a malformed balance code is
    // consumed here too.
    EXPECT_TRUE(scanText(QStringLiteral("zemko://p/short")));  // refused, no page change
}

TEST_F(ScanPayWiringTest, ThePayMeAndPayHomePagesListTheirEntries) {
    ASSERT_NO_FATAL_FAILURE(start());
    find<Router>().open(routePath(RouteId::payMe));
    ASSERT_NE(shown<QWidget>(QStringLiteral("pay_me_trading_pwd"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("pay_me_group_settings"), 5000), nullptr);
    shot(QStringLiteral("pay-me"));
    // The pay home: the shortcuts, then the common actions of the balance.
    find<Router>().open(routePath(RouteId::payHome));
    ASSERT_NE(shown<QWidget>(QStringLiteral("pay_common_card"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("balance_act_pay_transfer"), 5000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("balance_act_pay_cards"), 5000), nullptr);
    // At the usual window size every tile label shows its whole text, in each language.
    window->resize(1180, 770);
    Locales& locales = find<Locales>();
    // English comes last, so the loop leaves the app in it and the final shot after the loop is
    // the English one, which the loop itself skips.
    for (const char* code : {"ms_MY", "zh_CN", "en_US"}) {
        SCOPED_TRACE(code);
        locales.updateLocale(QString::fromLatin1(code));
        // The balance's transfer and the wallet's send are two actions with two names.
        EXPECT_NE(zk::tr(QStringLiteral("balance_transfer")), zk::tr(QStringLiteral("wallet_send")));
        // The tile with this text serves as the sign that the page has been redrawn in the new
        // language.
        const QString methods = zk::tr(QStringLiteral("balance_methods"));
        // Collected afresh on each try, since a language change may rebuild the tiles and leave
        // earlier pointers dangling. Hidden cards are passed over, and the wait ends once a
        // visible card has at least six titles, one of them the expected text.
        QList<ScaledLabel*> titles;
        ASSERT_TRUE(test::spinUntil([&] {
            titles.clear();
            for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("pay_common_card")))
                if (card->isVisible()) titles = card->findChildren<ScaledLabel*>(QStringLiteral("catalog_title"));
            return titles.size() >= 6 && std::any_of(titles.begin(), titles.end(), [&](ScaledLabel* l) {
                       return l->fullText() == methods && l->isVisible();
                   });
        }, 15000));
        // Lets pending layout work run, so that the labels are compared at their settled widths.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // A label that had to shorten its text to fit would differ from its full text; the message
        // gives the width it had.
        for (ScaledLabel* l : titles)
            EXPECT_EQ(l->text(), l->fullText()) << l->fullText().toStdString() << " at " << l->width() << " px";
        if (QLatin1String(code) != QLatin1String("en_US")) shot(QStringLiteral("pay-home-") + QString::fromLatin1(code));
    }
    shot(QStringLiteral("pay-home"));
}

TEST_F(ScanPayWiringTest, APendingPushOpensTheSheetOverThePayCodePage) {
    ASSERT_NO_FATAL_FAILURE(start());
    find<Router>().open(routePath(RouteId::payPayment));
    // Once the QR image shows, the page has its code, so the first entry of the peer's list can be
    // read below.
    ASSERT_NE(shown<AppQrImage>(QStringLiteral("balance_paycode_qr"), 15000), nullptr);
    ASSERT_EQ(codes.codes.size(), 1);
    // The merchant collects against the code on screen; the push names the request.
    const auto pendid = codes.collect(other, codes.codes[0].content, QStringLiteral("880"));
    // Has to be fatal, because the value is dereferenced on the next line.
    ASSERT_TRUE(pendid.has_value());
    find<AppExtensions>().push.openBalancePending(*pendid);
    ASSERT_NE(shown<QWidget>(QStringLiteral("balance_pending_sheet"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("balance_pending_card"), 5000), nullptr);
    shot(QStringLiteral("pending-sheet"));
    // The watcher finds the same request: one sheet only.
    QCoreApplication::processEvents();
    // Hidden widgets of that name are not counted; only a second sheet on screen would raise this
    // above 1.
    int sheets = 0;
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("balance_pending_sheet")))
        if (w->isVisible()) ++sheets;
    EXPECT_EQ(sheets, 1);

    // Confirmed with the trading password, the page ends on the payment's result.
    ASSERT_NE(shown<QPushButton>(QStringLiteral("balance_pending_confirm"), 5000), nullptr);
    // The button can show before it is enabled, and click() on a disabled button does nothing, so
    // both states are awaited.
    auto* confirm = enabled<QPushButton>(QStringLiteral("balance_pending_confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    // This is the password the signed-in account was opened with in installPeer(), not the app
    // lock PIN set in start().
    test::answerStepUpCode(QStringLiteral("135790"));
    QWidget* result = shown<QWidget>(QStringLiteral("balance_paycode_result"), 15000);
    ASSERT_NE(result, nullptr);
    // The panel could show with nothing in it, so at least one label is required.
    EXPECT_FALSE(result->findChildren<QLabel*>().isEmpty()) << "the result panel is empty";
}

}  // namespace
}  // namespace zk
