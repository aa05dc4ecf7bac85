// The balance pages as a signed-in user reaches them: the transfer page picks
// an IM friend or a typed sn, confirms in the shared sheet and pays through the
// real step-up dialog against the test peer's ledger, each key paid once; the
// home's estimated total says that it counts the money balances only.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "core/text/account_sn.h"
#include "core/translator.h"
#include "features/money/balance/balance_home_controller.h"
#include "features/account/settings/password_controllers.h"
#include "features/money/balance/balance_transfer_controller.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/im_friend.h"
#include "peer/im_http_peer.h"
#include "peer/im_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/chat/im/im_service.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_sheet_title.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kMe = "10001";
constexpr const char* kOther = "10002";

class BalancePagesWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        kex.setSessionSn(QString::fromLatin1(kMe));
        imFriend.setPace(0);
        imHttp.listFriendOf(&imFriend);
        friendSn = imFriend.befriend(QString::fromLatin1(kMe));
        ledger.openDemoAccount(QString::fromLatin1(kMe), QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openDemoAccount(QString::fromLatin1(kOther), QStringLiteral("Ann Lee"), QStringLiteral("246801"));
        ledger.openDemoAccount(friendSn, QStringLiteral("Friend Ko"), QStringLiteral("111111"));
        ledger.install(peer);
    }

    void start() {
        composeSignedIn(QString::fromLatin1(kMe));
    }

    void openTransfer() {
        find<Router>().open(routePath(RouteId::balanceTransfer));
        ASSERT_TRUE(test::spinUntil([] { return tryFind<BalanceTransferController>() != nullptr; }));
    }

    // A picture of the window when ZK_TEST_SHOTS names a folder.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    BalanceTransferController& page() { return find<BalanceTransferController>(); }

    template <typename T>
    T* visible(const QString& name) {
        return shown<T>(name, 10000);
    }

    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    void typeAmount(const QString& amount, const QString& remark) {
        ASSERT_TRUE(test::spinUntil([&] {
            return page().step().get() == TransferStep::amount && page().assetLoad().get() == TransferLoad::ready &&
                   page().canProceed();
        }, 10000));
        auto* field = visible<QLineEdit>(QStringLiteral("balance_transfer_amount"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, amount);
        auto* note = visible<QLineEdit>(QStringLiteral("balance_transfer_remark"));
        ASSERT_NE(note, nullptr);
        note->setFocus();
        note->selectAll();
        QTest::keyClicks(note, remark);
    }

    QPushButton* sheetButton() { return visible<QPushButton>(QStringLiteral("balance_transfer_submit")); }

    // The page rebuilds its form on each change: the button clicked is the one
    // shown once it is enabled, not the one seen first.
    void next() {
        ASSERT_NE(visible<QPushButton>(QStringLiteral("balance_transfer_next")), nullptr);
        auto* button = enabled<QPushButton>(QStringLiteral("balance_transfer_next"));
        ASSERT_NE(button, nullptr)
            << "busy " << page().flow().busy().get() << " confirming " << page().flow().confirming().get() << " ready "
            << page().canProceed() << " step " << int(page().step().get());
        button->click();
        ASSERT_NE(sheetButton(), nullptr);
    }

    // The transfer page to the other account, the amount and remark typed, at its confirm.
    void toConfirm(const QString& amount, const QString& remark) {
        ASSERT_NO_FATAL_FAILURE(openTransfer());
        page().pick().snCtl.setText(QString::fromLatin1(kOther));
        page().searchSn();
        ASSERT_TRUE(test::spinUntil([&] { return page().pick().found().get().has_value(); }, 10000));
        page().pick().openFound();
        ASSERT_NO_FATAL_FAILURE(typeAmount(amount, remark));
        next();
    }

    StepUpDialog* dialog() { return dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>()); }

    ValidateView* shownDialog() {
        ValidateView* v = nullptr;
        const bool up = test::spinUntil([&] {
            auto* d = dialog();
            v = d ? d->view() : nullptr;
            if (v) v->flush();
            return v && v->isVisible() && v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"));
        }, 10000);
        return up ? v : nullptr;
    }

    void answerTradingPassword() {
        ValidateView* v = shownDialog();
        ASSERT_NE(v, nullptr) << "bodies posted: " << ledger.transferBodies.size();
        v->findChild<QLineEdit*>(QStringLiteral("verify_code_input"))->setText(QStringLiteral("135790"));
        ASSERT_TRUE(test::spinUntil([&] {
            auto* b = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
            return b && b->isEnabled();
        }));
        v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
    }


    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImFriend imFriend{im};
    QString friendSn;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
};

TEST_F(BalancePagesWiringTest, TheHomeShowsTheLedgerAndHidesItsAmounts) {
    ASSERT_NO_FATAL_FAILURE(start());
    find<Router>().open(routePath(RouteId::balance));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<BalanceHomeController>() != nullptr; }));
    QLabel* avail = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        avail = visible<QLabel>(QStringLiteral("balance_avail_MYR"));
        return avail != nullptr;
    }));
    // A currency keeps every decimal; a chain coin reads as its amount and unit.
    EXPECT_EQ(avail->text(), QStringLiteral("RM1250.50"));
    auto* eth = visible<QLabel>(QStringLiteral("balance_avail_ETH"));
    ASSERT_NE(eth, nullptr);
    EXPECT_EQ(eth->text(), QStringLiteral("1.5 ETH"));
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_points_card")), nullptr);
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_act_transfer")), nullptr);
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_total")), nullptr);
    shot(QStringLiteral("01-balance-home"));
    // The eye's click draws the page again: the tapped button outlives its own
    // click (Qt reads it once the handler returns) and goes with the next turn.
    QPointer<QWidget> eye = visible<QWidget>(QStringLiteral("balance_eye"));
    ASSERT_NO_FATAL_FAILURE(click(eye));
    EXPECT_FALSE(eye.isNull()) << "the eye was deleted inside its own click";
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_eye")), eye.data()) << "the page was drawn again";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(eye.isNull());
    ASSERT_TRUE(test::spinUntil([&] {
        auto* a = visible<QLabel>(QStringLiteral("balance_avail_MYR"));
        return a && a->text() == QLatin1String("****");
    }));
    EXPECT_TRUE(find<BalanceHomeController>().hidden().get());
    // The transfer action opens the transfer page.
    ASSERT_NO_FATAL_FAILURE(click(visible<QWidget>(QStringLiteral("balance_act_transfer"))));
    ASSERT_TRUE(test::spinUntil([] { return tryFind<BalanceTransferController>() != nullptr; }));
}

// The estimated total sums the money balances only: over crypto or points held
// beside them it says so; over money alone there is nothing to add.
TEST_F(BalancePagesWiringTest, TheEstimatedTotalSaysItCountsTheMoneyOnly) {
    ASSERT_NO_FATAL_FAILURE(start());
    const struct Case {
        const char* name;
        QHash<QString, QString> holdings;
        bool said;
    } cases[] = {
        {"money, crypto and points", {{"MYR", "125050"}, {"PTS", "880"}, {"ETH", "1500000000000000000"}}, true},
        {"crypto beside money", {{"MYR", "125050"}, {"ETH", "1"}}, true},
        {"points beside money", {{"USD", "2000"}, {"PTS", "1"}}, true},
        {"money alone", {{"MYR", "125050"}, {"USD", "2000"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger.openAccount(QString::fromLatin1(kMe), QStringLiteral("Mei Tan"), c.holdings, QStringLiteral("135790"));
        find<Router>().open(routePath(RouteId::balance));
        ASSERT_NE(visible<QWidget>(QStringLiteral("balance_total")), nullptr);
        QLabel* scope = shown<QLabel>(QStringLiteral("balance_total_scope"), 0);
        EXPECT_EQ(scope != nullptr, c.said);
        if (scope) EXPECT_EQ(scope->text(), zk::tr(QStringLiteral("balance_total_scope")));
        if (c.said) shot(QStringLiteral("balance-total-scope"));
        find<Router>().back();
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<BalanceHomeController>(); })) << "the page closed";
    }
}

// Without a trading password the confirm sheet asks to set one; going there
// closes the sheet so the settings page is not hidden under it.
TEST_F(BalancePagesWiringTest, SettingTheMissingTradingPasswordLeavesTheSheetForItsPage) {
    ledger.openDemoAccount(QString::fromLatin1(kMe), QStringLiteral("Mei Tan"), QString());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(test::spinUntil([] { return !find<ImService>().friends().get().isEmpty(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(openTransfer());
    AppTapRow* row = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        row = visible<AppTapRow>(QStringLiteral("balance_transfer_friend_") + friendSn);
        return row != nullptr;
    }));
    ASSERT_NO_FATAL_FAILURE(click(row));
    ASSERT_NO_FATAL_FAILURE(typeAmount(QStringLiteral("3"), QStringLiteral("tea")));
    ASSERT_NO_FATAL_FAILURE(next());
    sheetButton()->click();
    auto* go = visible<QPushButton>(QStringLiteral("confirm_dialog_ok"));
    ASSERT_NE(go, nullptr);
    go->click();
    ASSERT_TRUE(test::spinUntil([] { return tryFind<TradingPasswordController>() != nullptr; }, 10000));
    OverlayHost* host = OverlayHost::of(window);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !host->hasOverlay(); }, 10000));
    EXPECT_NE(visible<QWidget>(QStringLiteral("trading_new")), nullptr);
    EXPECT_EQ(ledger.transfersCommitted(), 0);
}

TEST_F(BalancePagesWiringTest, ATransferToAFriendAndOneBySnSettleOnceEach) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(test::spinUntil([] { return !find<ImService>().friends().get().isEmpty(); }, 15000));
    ASSERT_NO_FATAL_FAILURE(openTransfer());

    // A friend from the IM friends list.
    AppTapRow* row = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        row = visible<AppTapRow>(QStringLiteral("balance_transfer_friend_") + friendSn);
        return row != nullptr;
    }));
    shot(QStringLiteral("02-transfer-friends"));
    ASSERT_NO_FATAL_FAILURE(click(row));
    ASSERT_NO_FATAL_FAILURE(typeAmount(QStringLiteral("12.5"), QStringLiteral("lunch")));
    shot(QStringLiteral("03-transfer-amount"));
    ASSERT_NO_FATAL_FAILURE(next());
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_first_warn")), nullptr);  // first transfer to this payee
    shot(QStringLiteral("04-confirm-sheet"));
    sheetButton()->click();
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    ASSERT_TRUE(test::spinUntil([&] { return page().step().get() == TransferStep::result; }, 10000));
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_transfer_result_20")), nullptr);
    shot(QStringLiteral("05-result-done"));
    EXPECT_EQ(ledger.transfersCommitted(), 1);
    EXPECT_EQ(ledger.balanceOf(friendSn, QStringLiteral("MYR")), "126300");
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kMe), QStringLiteral("MYR")), "123800");
    ASSERT_NO_FATAL_FAILURE(click(visible<QPushButton>(QStringLiteral("balance_transfer_finish"))));
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<BalanceTransferController>(); }));

    // A typed sn.
    ASSERT_NO_FATAL_FAILURE(openTransfer());
    page().selectTab(1);
    auto* input = visible<QLineEdit>(QStringLiteral("balance_transfer_sn_input"));
    ASSERT_NE(input, nullptr);
    input->setFocus();
    // A payee's number with a comma stays as typed and is refused: nobody else is looked up.
    const QString typo = QString::fromLatin1(kOther) + QStringLiteral(",1");
    QTest::keyClicks(input, typo);
    EXPECT_EQ(input->text(), typo);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QString::number(kAccountSnMaxDigits)}})));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("balance_transfer_found"), 0), nullptr);
    input = visible<QLineEdit>(QStringLiteral("balance_transfer_sn_input"));  // the page may have drawn it anew
    ASSERT_NE(input, nullptr);
    input->clear();
    QTest::keyClicks(input, QString::fromLatin1(kOther));
    QTest::keyClick(input, Qt::Key_Return);
    AppTapRow* found = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* card = visible<QWidget>(QStringLiteral("balance_transfer_found"));
        found = card ? card->findChild<AppTapRow*>() : nullptr;
        return found != nullptr;
    }));
    ASSERT_NO_FATAL_FAILURE(click(found));
    ASSERT_NO_FATAL_FAILURE(typeAmount(QStringLiteral("3"), QString()));
    ASSERT_NO_FATAL_FAILURE(next());
    sheetButton()->click();
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    ASSERT_TRUE(test::spinUntil([&] { return page().step().get() == TransferStep::result; }, 10000));
    EXPECT_EQ(ledger.transfersCommitted(), 2);
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kOther), QStringLiteral("MYR")), "125350");
}

TEST_F(BalancePagesWiringTest, AnAlteredSummaryShowsTheMismatchWithNoDialogAndNoSecondPost) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("7"), QString()));
    ledger.alterSummary = true;
    sheetButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return page().flow().notice().get().has_value(); }, 10000));
    EXPECT_EQ(page().flow().notice().get(), SendNotice::txMismatch);
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_confirm_notice")), nullptr);
    shot(QStringLiteral("06-confirm-mismatch"));
    EXPECT_FALSE(dialog()->dialogOpen());
    EXPECT_EQ(ledger.transferBodies.size(), 1);
    EXPECT_EQ(ledger.transfersCommitted(), 0);
}

TEST_F(BalancePagesWiringTest, ALostAnswerIsUncertainAndTheRetryPaysOnceWithTheSameKey) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("4"), QStringLiteral("rent")));
    // The peer pays, then its answer breaks off: the dialog says no answer
    // came and closes, and the page says the payment is uncertain.
    sheetButton()->click();
    ASSERT_NE(shownDialog(), nullptr);
    peer.dropNextReply(QStringLiteral("/api/v1/balance/transfer"));
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    ASSERT_TRUE(test::spinUntil([&] { return ledger.transfersCommitted() == 1; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return page().flow().notice().get().has_value(); }, 10000));
    EXPECT_FALSE(dialog()->dialogOpen());
    EXPECT_EQ(page().flow().notice().get(), SendNotice::uncertain);
    EXPECT_FALSE(page().flow().busy().get());
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_confirm_notice")), nullptr);
    shot(QStringLiteral("07-confirm-uncertain"));
    ASSERT_EQ(ledger.transferBodies.size(), 1);
    const Json firstKey = ledger.transferBodies.first()["idem"];

    // Confirming again sends the same key: the peer answers the payment it made.
    sheetButton()->click();
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    ASSERT_TRUE(test::spinUntil([&] { return page().step().get() == TransferStep::result; }, 10000));
    ASSERT_EQ(ledger.transferBodies.size(), 2);
    EXPECT_EQ(ledger.transferBodies.last()["idem"], firstKey);
    EXPECT_EQ(ledger.transfersCommitted(), 1);
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kMe), QStringLiteral("MYR")), "124650");
}

// The ledger pays and the connection closes before any byte of its answer:
// the transfer reached it once (no copy answered as paid behind the page's
// back), and the page says the payment is uncertain.
TEST_F(BalancePagesWiringTest, ATransferWhoseConnectionClosesIsSentOnceAndUncertain) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("4"), QStringLiteral("rent")));
    sheetButton()->click();
    ASSERT_NE(shownDialog(), nullptr);
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    const QString transfer = QStringLiteral("/api/v1/balance/transfer");
    peer.closeNextReply(transfer);
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    ASSERT_TRUE(test::spinUntil([&] { return page().flow().notice().get().has_value(); }, 10000));
    EXPECT_EQ(page().flow().notice().get(), SendNotice::uncertain);
    EXPECT_NE(page().step().get(), TransferStep::result);
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_confirm_notice")), nullptr);
    EXPECT_EQ(ledger.transfersCommitted(), 1);
    EXPECT_EQ(ledger.transferBodies.size(), 1);
    EXPECT_EQ(peer.countFor(transfer), 2) << "the first post and the verified one, each once";
    EXPECT_FALSE(toasts.contains(zk::tr(QStringLiteral("unable_connect")))) << toasts.join(QLatin1Char('|')).toStdString();
}

// The user sees the lost answer, leaves, and later sends the same transfer
// again: it goes with the kept key and is paid once; the home says meanwhile
// that one transfer is unconfirmed.
TEST_F(BalancePagesWiringTest, ATransferSentAgainOnALaterVisitAfterALostAnswerIsPaidOnce) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto sendToOther = [&](bool answerLost) {
        ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("4"), QStringLiteral("rent")));
        sheetButton()->click();
        ASSERT_NE(shownDialog(), nullptr);
        if (answerLost) peer.dropNextReply(QStringLiteral("/api/v1/balance/transfer"));
        answerTradingPassword();
    };
    ASSERT_NO_FATAL_FAILURE(sendToOther(true));
    ASSERT_TRUE(test::spinUntil([&] { return ledger.transfersCommitted() == 1; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return page().flow().notice().get() == SendNotice::uncertain; }, 10000));
    const Json firstKey = ledger.transferBodies.first()["idem"];

    // Leaving: the sheet closes and the home replaces the page.
    auto* sheet = visible<AppFormSheet>(QStringLiteral("balance_transfer_confirm_sheet"));
    ASSERT_NE(sheet, nullptr);
    // The sheet's entry refuses a back request (its close button asks for one),
    // so it is closed as the window closes its top entry.
    OverlayHost* host = OverlayHost::of(sheet);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->closeTop());
    ASSERT_TRUE(test::spinUntil([&] { return !page().flow().confirming().get(); }, 10000));
    replaceRoute(RouteId::balance);
    ASSERT_TRUE(test::spinUntil([] { return tryFind<BalanceTransferController>() == nullptr; }, 10000));
    ASSERT_NE(visible<QWidget>(QStringLiteral("balance_unconfirmed_notice")), nullptr);
    EXPECT_EQ(find<BalanceHomeController>().unconfirmed().get(), 1);
    shot(QStringLiteral("12-home-unconfirmed"));

    ASSERT_NO_FATAL_FAILURE(sendToOther(false));
    ASSERT_TRUE(test::spinUntil([&] { return page().step().get() == TransferStep::result; }, 10000));
    ASSERT_EQ(ledger.transferBodies.size(), 2);
    EXPECT_EQ(ledger.transferBodies.last()["idem"], firstKey);
    EXPECT_EQ(ledger.transfersCommitted(), 1);
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kMe), QStringLiteral("MYR")), "124650");
    EXPECT_EQ(find<BalanceHomeController>().unconfirmed().get(), 0);
}

// The ledger is slow to answer the verified transfer. Escape leaves the dialog
// up meanwhile, saying it waits; closed all the same (as the end of a session
// closes every dialog), the answer still reaches the page, which shows the
// payment made, not an open confirm inviting a second one.
TEST_F(BalancePagesWiringTest, ASlowPaymentShowsItsOutcomeWhateverBecameOfTheDialog) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("5"), QStringLiteral("books")));
    sheetButton()->click();
    ASSERT_NE(shownDialog(), nullptr);
    peer.holdNextReply(QStringLiteral("/api/v1/balance/transfer"));
    ASSERT_NO_FATAL_FAILURE(answerTradingPassword());
    ASSERT_TRUE(test::spinUntil([&] { return peer.heldCount() == 1; }, 10000));
    EXPECT_EQ(ledger.transfersCommitted(), 1) << "paid; the answer waits";

    ValidateView* v = dialog()->view();
    ASSERT_NE(v, nullptr);
    test::expectVerifyInSight(v);
    OverlayEntry* entry = OverlayHost::entryOf(v);
    ASSERT_NE(entry, nullptr);
    QTest::keyClick(entry, Qt::Key_Escape);
    v->flush();
    EXPECT_TRUE(dialog()->dialogOpen());
    QWidget* waiting = v->findChild<QWidget*>(QStringLiteral("step_up_waiting"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->isHidden());
    EXPECT_FALSE(v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->isEnabled());
    ASSERT_TRUE(find<OverlayHost>().closeTop());
    EXPECT_FALSE(dialog()->dialogOpen());

    peer.releaseHeld();
    ASSERT_TRUE(test::spinUntil([&] { return page().step().get() == TransferStep::result; }, 10000));
    EXPECT_NE(visible<QWidget>(QStringLiteral("balance_transfer_result_20")), nullptr);
    EXPECT_FALSE(page().flow().notice().get().has_value());
    EXPECT_FALSE(page().flow().busy().get());
    EXPECT_EQ(ledger.transfersCommitted(), 1);
    EXPECT_EQ(ledger.transferBodies.size(), 1);
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kMe), QStringLiteral("MYR")), "124550");
}

TEST_F(BalancePagesWiringTest, ClosingTheDialogPaysNothingAndSaysNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("2"), QString()));
    sheetButton()->click();
    ValidateView* v = shownDialog();
    ASSERT_NE(v, nullptr);
    auto* close = v->findChild<QToolButton*>(QStringLiteral("step_up_close"));
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(test::spinUntil([&] { return !dialog()->dialogOpen() && !page().flow().busy().get(); }, 10000));
    EXPECT_FALSE(page().flow().notice().get().has_value());
    EXPECT_EQ(ledger.transferBodies.size(), 1);
    EXPECT_EQ(ledger.transfersCommitted(), 0);
    EXPECT_EQ(ledger.balanceOf(QString::fromLatin1(kMe), QStringLiteral("MYR")), "125050");
    // The sheet stays, ready to confirm again.
    EXPECT_NE(sheetButton(), nullptr);
    EXPECT_NE(page().step().get(), TransferStep::result);
}

class BalanceNoTradingPwdTest : public BalancePagesWiringTest {
protected:
    void installPeer() override {
        BalancePagesWiringTest::installPeer();
        ledger.openAccount(QString::fromLatin1(kMe), QStringLiteral("Mei Tan"), {{"MYR", "5000"}}, QString());
    }
};

TEST_F(BalanceNoTradingPwdTest, PromptsForATradingPasswordAndPostsNothingMore) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(toConfirm(QStringLiteral("1"), QString()));
    sheetButton()->click();
    QPushButton* cancel = visible<QPushButton>(QStringLiteral("confirm_dialog_cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(test::spinUntil([&] { return !page().flow().busy().get(); }));
    EXPECT_FALSE(dialog()->dialogOpen());
    EXPECT_EQ(ledger.transferBodies.size(), 1);
    EXPECT_EQ(ledger.transfersCommitted(), 0);
    EXPECT_FALSE(page().flow().notice().get().has_value());
}

}  // namespace
}  // namespace zk
