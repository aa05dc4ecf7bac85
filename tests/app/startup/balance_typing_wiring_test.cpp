// Typing through a field's error on every amount and remark field of the
// balance pages, key by key into whatever holds the focus, as a user types:
// the key that clears the error must not rebuild the field away, so the text,
// the focus and what is finally sent keep every key.
#include "app/startup/app_extensions.h"
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "app/startup/ui/register_scan_ui.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/money/balance/balance_transfer_controller.h"
#include "features/money/balance/code/pay_to_controller.h"
#include "features/money/balance/receive/balance_receive_controller.h"
#include "page_parts/wallet/parts/ui/crypto_icon.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/pay_code_peer.h"
#include "peer/receive_peer.h"
#include "peer/scan_pay_peer.h"
#include "peer/wallet_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives the composed app's balance pages through real key and mouse events and checks both the
// widgets and what reached the in-process peers. The fixture seeds two accounts and offers the
// steps: find a field, type into the focus, click, read an error, scan a text. A table of five
// cases feeds one parameterised test, which provokes an amount error, types on through it, adds a
// remark if the page has one, and submits. Two further tests use the same fixture for closing the
// confirm sheets and for the wallet's part of the receive page. The steps need an active window,
// which start ensures.
const QString kTypingMe = QStringLiteral("10001");
// The other side of each payment: payee of the transfer and of the static code, payer whose code
// is scanned, and collector in the sheet test.
const QString kTypingOther = QStringLiteral("30003");

class BalanceTypingWiringTest : public test::ComposedAppTest, public ::testing::WithParamInterface<int> {
public:  // the cases' steps below reach the page through the fixture
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    // The peers are joined by pointers: ledger and receive point to auth, scan to ledger, receive
    // and codes. Members are built in the order declared, so these stay below what they point to.
    peer::BalancePeer ledger{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::PayCodePeer codes{[] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ReceivePeer receive{&auth, [] { return QDateTime::currentSecsSinceEpoch(); }};
    peer::ScanPayPeer scan{&ledger, &receive, &codes};
    peer::WalletPeer wallet;

    void installPeer() override {
        kex.setSessionSn(kTypingMe);
        ledger.openDemoAccount(kTypingMe, QStringLiteral("Mei Tan"), QStringLiteral("135790"));
        ledger.openAccount(kTypingOther, QStringLiteral("Ah Hock"), {{"MYR", "500000"}}, QStringLiteral("135790"));
        codes.name(kTypingOther, QStringLiteral("Ah Hock"));
        codes.name(kTypingMe, QStringLiteral("Mei Tan"));
        // Joins the pay code peer to the same ledger, so both work on one set of accounts.
        codes.useLedger(&ledger);
        ledger.install(peer);
        codes.install(peer);
        receive.install(peer);
        scan.install(peer);
        // The wallet peer is not installed like the others; each of its paths is registered here
        // under the API prefix, while answer gets the bare path. A body that is not a JSON object
        // is replaced by an empty one. The path is captured by value because the handler outlives
        // the loop.
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                return wallet.answer(path, call.body.is_object() ? call.body : Json::object(), kTypingMe);
            });
    }

    void start() {
        composeSignedIn(kTypingMe);
        // A fatal failure in composeSignedIn returns from that call only, so it is checked before
        // the window is touched.
        if (::testing::Test::HasFatalFailure()) return;
        window->resize(1180, 780);
        window->activateWindow();
        // Qt reports a focus widget only while one of the application's windows is active, and
        // typeInto depends on it.
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == window; }, 10000));
    }

    // The page's queued rebuilds and deferred deletions run before the next key.
    static void settle() {
        // Plain event processing may leave deferred deletions waiting, so they are sent
        // explicitly. Several rounds are run because a rebuild or a deletion can queue further
        // events.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A picture of the window when ZK_TEST_SHOTS names a folder, without the
    // toasts of neighbours this peer does not serve.
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) w->hide();
        settle();
        window->grab().save(test::shotPath(name));
    }

    template <typename W>
    W* visible(const QString& name, int waitMs = 10000) {
        // Forwards to the base fixture's look-up under a public name, since the case lambdas and
        // sheetShown are not members of the fixture. A wait of 0 asks about this moment only.
        return shown<W>(name, waitMs);
    }

    // Looks the input up afresh on each try, as a rebuild may have replaced the widget, and
    // accepts it only when enabled, since a page can show its field disabled while it loads.
    QLineEdit* field(const QString& key) {
        QLineEdit* edit = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            edit = shown<QLineEdit>(key, 0);
            return edit && edit->isEnabled();
        }, 10000));
        return edit;
    }

    // Clicks into the field, then types each key into the focus; '\b' is Backspace.
    void typeInto(const QString& key, const QString& keys) {
        QLineEdit* edit = field(key);
        ASSERT_NE(edit, nullptr) << key.toStdString();
        // Keys go to the active window; a page may have taken that away meanwhile.
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            ASSERT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == window; }, 10000));
        }
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        settle();
        for (QChar c : keys) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "the focus was lost before '" << QString(c).toStdString() << "' in "
                                      << key.toStdString();
            // Compared by object name, not by pointer: a field that was rebuilt and given the
            // focus back counts as the same one.
            ASSERT_EQ(focus->objectName(), key) << "the focus moved before '" << QString(c).toStdString() << "'";
            if (c == u'\b') QTest::keyClick(focus, Qt::Key_Backspace);
            else QTest::keyClicks(focus, QString(c));
            settle();
        }
        // Checked once more after the loop, because the last key may itself have caused a rebuild.
        ASSERT_NE(QApplication::focusWidget(), nullptr) << key.toStdString();
        EXPECT_EQ(QApplication::focusWidget()->objectName(), key);
    }

    QString textOf(const QString& key) {
        QLineEdit* edit = field(key);
        return edit ? edit->text() : QStringLiteral("<none>");
    }

    // The error line under the field of that input, when one shows.
    QString errorUnder(const QString& key) {
        QLineEdit* edit = field(key);
        for (QWidget* w = edit; w; w = w->parentWidget()) {
            if (w->objectName() != QLatin1String("app_text_field") && !w->inherits("zk::AppTextField")) continue;
            // The label can be present but hidden, so only a visible one counts as an error.
            for (QLabel* l : w->findChildren<QLabel*>(QStringLiteral("app_text_field_error")))
                if (l->isVisible()) return l->text();
            return {};
        }
        return QStringLiteral("<no field>");
    }

    // Waits for the target to be shown and enabled, as buttons may be disabled while a page loads.
    // Real buttons are triggered through click(); other clickable widgets get a mouse press in the
    // middle. Events are settled before returning, so the caller sees the result.
    void click(const QString& key) {
        QWidget* w = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            w = shown<QWidget>(key, 0);
            return w && w->isEnabled();
        }, 10000)) << key.toStdString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->click();
        else QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    void answerTradingPassword() {
        // The same password that both accounts were opened with in installPeer.
        test::answerStepUpCode(QStringLiteral("135790"));
    }

    // Runs the scanner's balance rule on a text as the camera page would.
    bool scanText(const QString& text) {
        const ScanRule* rule = find<StartupRegistries>().scan.slot(QStringLiteral("balance"));
        if (!rule) return false;
        ScanMoves moves;
        moves.replace = [](RouteId id, RouteQuery query, std::any arguments) {
            replaceRoute(id, std::move(query), std::move(arguments));
        };
        moves.restart = []() -> QCoro::Task<> { co_return; };
        moves.toast = [](QString, MessageType) {};
        return test::await((*rule)(text, moves));
    }

    // Reads one field of the pending collect request from the peer, asking as the account whose
    // pay code was scanned. A missing field, or no pending request at all, gives an empty string,
    // which then fails the comparison.
    QString pendingField(const char* name) {
        const Json pending = codes.answer(QStringLiteral("/balance/pending/watch"), Json::object(), kTypingOther).map["value"]["pending"];
        return pending.contains(name) ? toQString(pending[name].get<std::string>()) : QString();
    }
};

// One field typed through its error: the page opened, the text that shows the
// error, the error, the keys after it and the text they make, then the remark.
struct TypingCase {
    // Shown in the failure trace and turned into the test's name suffix, so it has to stay
    // distinct after spaces and dashes become underscores.
    const char* name;
    std::function<void(BalanceTypingWiringTest&)> open;
    // Object name of the input, used both to find it and to check that the focus is still there.
    QString amountKey;
    QString bad;     // typed, then the page's button shows the error
    QString button;  // the page's button
    // A translation key: the test compares the label with its translated text, not with the key.
    QString errorKey;
    QString keys;  // after the error
    // The whole text left in the field after the error was typed through, not just the added keys.
    QString amount;
    QString remarkKey;  // "" none
    // Differs from remarkKeys when the page fills in a remark of its own: on the receive page
    // "10001" is already there, " tea" is typed, and "10001 tea" is expected.
    QString remark;     // the remark's whole text after typing remarkKeys
    QString remarkKeys;
    std::function<void(BalanceTypingWiringTest&)> send;  // submits and checks what went out
};

using TypingT = BalanceTypingWiringTest;

// Brings the transfer page to its amount step through the controller, since the typing under test
// begins only there. Each stage waits for the one before: the controller exists, the account
// search has a result, then the amount step is shown with its assets loaded and the page ready to
// proceed.
void openTypingTransfer() {
    find<Router>().open(routePath(RouteId::balanceTransfer));
    // The controller is registered by the page as it opens, so it is polled with tryFind before
    // find is used.
    ASSERT_TRUE(test::spinUntil([] { return tryFind<BalanceTransferController>() != nullptr; }, 10000));
    BalanceTransferController& c = find<BalanceTransferController>();
    c.selectTab(1);
    c.pick().snCtl.setText(kTypingOther);
    c.searchSn();
    ASSERT_TRUE(test::spinUntil([&] { return c.pick().found().get().has_value(); }, 10000));
    c.pick().openFound();
    ASSERT_TRUE(test::spinUntil([&] {
        return c.step().get() == TransferStep::amount && c.assetLoad().get() == TransferLoad::ready && c.canProceed();
    }, 10000));
}

// Built on first use inside the function, so the file's QString constants are ready by then
// whatever the initialisation order. The entries are picked by index, and the range in the suite
// instantiation has to match their number.
const QList<TypingCase>& typingCases() {
    static const QList<TypingCase> all = {
        {"transfer", [](TypingT&) { openTypingTransfer(); }, QStringLiteral("balance_transfer_amount"), QStringLiteral("2000"),
         QStringLiteral("balance_transfer_next"), QStringLiteral("balance_transfer_amount_over"), QStringLiteral("\b\b\b.34"),
         QStringLiteral("2.34"), QStringLiteral("balance_transfer_remark"), QStringLiteral("lunch"), QStringLiteral("lunch"),
         [](TypingT& t) {
             auto& c = t;
             ASSERT_NO_FATAL_FAILURE(c.click(QStringLiteral("balance_transfer_next")));
             QLabel* amount = c.visible<QLabel>(QStringLiteral("balance_confirm_amount"), 10000);
             ASSERT_NE(amount, nullptr);
             // Only the digits are looked for, as the label may carry a currency beside them.
             EXPECT_TRUE(amount->text().contains(QStringLiteral("2.34"))) << amount->text().toStdString();
             ASSERT_NO_FATAL_FAILURE(c.click(QStringLiteral("balance_transfer_submit")));
             c.answerTradingPassword();
             // The transfer leaves after the password step has been answered, so the peer's record
             // is awaited rather than read at once.
             ASSERT_TRUE(test::spinUntil([&] { return !c.ledger.transferBodies.isEmpty(); }, 10000));
             const Json body = c.ledger.transferBodies.last();
             // The amount goes out in minor units: the typed 2.34 becomes "234".
             EXPECT_EQ(body.value("amount", std::string()), "234");
             EXPECT_EQ(body.value("remark", std::string()), "lunch");
         }},
        {"collect",
         [](TypingT& t) {
             auto& c = t;
             // The other account issues the pay code and this one scans it, so here the signed-in
             // user is the collector and 30003 the payer.
             const peer::SealedReply made =
                 c.codes.answer(QStringLiteral("/balance/paycode/new"), Json{{"source", "balance:MYR"}}, kTypingOther);
             ASSERT_TRUE(c.scanText(toQString(made.map["value"]["content"].get<std::string>())));
         },
         QStringLiteral("balance_collect_amount_input"), QStringLiteral("0"), QStringLiteral("balance_collect_go"),
         QStringLiteral("balance_transfer_amount_bad"), QStringLiteral(".5"), QStringLiteral("0.5"),
         QStringLiteral("balance_collect_remark"), QStringLiteral("tea"), QStringLiteral("tea"),
         [](TypingT& t) {
             auto& c = t;
             ASSERT_NO_FATAL_FAILURE(c.click(QStringLiteral("balance_collect_go")));
             ASSERT_NE(c.visible<QWidget>(QStringLiteral("balance_collect_waiting"), 15000), nullptr);
             // The typed 0.5 reaches the peer as "50" minor units.
             EXPECT_EQ(c.pendingField("amount"), QStringLiteral("50"));
             EXPECT_EQ(c.pendingField("remark"), QStringLiteral("tea"));
         }},
        {"pay-to",
         [](TypingT& t) {
             auto& c = t;
             c.receive.openDemo(kTypingOther);
             ASSERT_TRUE(c.scanText(c.receive.staticCode(kTypingOther)));
             // The payer holds several assets: MYR is picked as the user would.
             ASSERT_TRUE(test::spinUntil([] {
                 // Tried again on each pass, because both the controller and its options may
                 // arrive late. The choice is made here, before the amount is typed, so that the
                 // amount is judged against MYR.
                 auto* p = tryFind<PayToController>();
                 if (!p) return false;
                 for (const BalancePayOption& o : p->balanceOptions())
                     if (o.asset == QLatin1String("MYR")) p->select(o);
                 return p->selectedOption().has_value();
             }, 10000));
         },
         QStringLiteral("balance_pay_amount"), QStringLiteral("9000"), QStringLiteral("balance_pay_go"),
         QStringLiteral("balance_transfer_amount_over"), QStringLiteral("\b\b\b.75"), QStringLiteral("9.75"),
         QStringLiteral("balance_pay_remark"), QStringLiteral("rice"), QStringLiteral("rice"),
         [](TypingT& t) {
             auto& c = t;
             // A first payment waits for the payee's details; the sheet shows what goes out.
             ASSERT_NO_FATAL_FAILURE(c.click(QStringLiteral("balance_pay_go")));
             QLabel* amount = c.visible<QLabel>(QStringLiteral("balance_confirm_amount"));
             ASSERT_NE(amount, nullptr);
             EXPECT_TRUE(amount->text().contains(QStringLiteral("9.75"))) << amount->text().toStdString();
             QLabel* remark = c.visible<QLabel>(QStringLiteral("balance_confirm_remark"));
             ASSERT_NE(remark, nullptr);
             EXPECT_EQ(remark->text(), QStringLiteral("rice"));
             PayToController& pay = find<PayToController>();
             ASSERT_TRUE(pay.flow.amount.has_value());
             // 9.75 at two decimals is 975 minor units.
             EXPECT_EQ(*pay.flow.amount, BigInt(975));
         }},
        {"pay code amount",
         [](TypingT& t) {
             auto& c = t;
             find<Router>().open(routePath(RouteId::payPayment));
             // The page fetches a first code by itself; the amount setter is opened only after the
             // peer has issued it.
             ASSERT_TRUE(test::spinUntil([&] { return !c.codes.codes.isEmpty(); }, 15000));
             c.click(QStringLiteral("balance_paycode_set"));
         },
         QStringLiteral("balance_paycode_amount"), QStringLiteral("0"), QStringLiteral("balance_paycode_make"),
         QStringLiteral("balance_transfer_amount_bad"), QStringLiteral(".5"), QStringLiteral("0.5"), QString(), QString(),
         QString(),
         [](TypingT& t) {
             auto& c = t;
             ASSERT_NO_FATAL_FAILURE(c.click(QStringLiteral("balance_paycode_make")));
             // A code already exists from opening the page, so a non-empty list proves nothing.
             // The wait is for the last code to carry 50, which is the typed 0.5 in minor units.
             // The failure text uses value(), which yields a default entry instead of asserting
             // when the list is empty.
             ASSERT_TRUE(test::spinUntil(
                 [&] { return !c.codes.codes.isEmpty() && c.codes.codes.last().amount == QLatin1String("50"); }, 10000))
                 << c.codes.codes.value(c.codes.codes.size() - 1).amount.toStdString();

         }},
        {"receive amount",
         [](TypingT& t) {
             auto& c = t;
             find<Router>().open(routePath(RouteId::payReceive));
             c.click(QStringLiteral("balance_receive_set"));
         },
         QStringLiteral("balance_receive_amount_input"), QStringLiteral("0"), QStringLiteral("balance_receive_make"),
         QStringLiteral("balance_transfer_amount_bad"), QStringLiteral(".5"), QStringLiteral("0.5"),
         QStringLiteral("balance_receive_remark_input"), QStringLiteral("10001 tea"), QStringLiteral(" tea"),
         [](TypingT& t) {
             auto& c = t;
             ASSERT_NO_FATAL_FAILURE(c.click(QStringLiteral("balance_receive_make")));
             ASSERT_TRUE(test::spinUntil([&] { return !c.receive.issued().isEmpty(); }, 10000));
             EXPECT_EQ(c.receive.issued().last().amount, QStringLiteral("50"));
             // The filled-in "10001" and the typed " tea" have to arrive joined, as one remark.
             EXPECT_EQ(c.receive.issued().last().remark, QStringLiteral("10001 tea"));
         }},
    };
    return all;
}

TEST_P(BalanceTypingWiringTest, TypingThroughAnErrorKeepsEveryKey) {
    const TypingCase& k = typingCases().at(GetParam());
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(start());
    // The step is a std::function whose asserts return only from the lambda, hence the separate
    // check for a fatal failure after it.
    k.open(*this);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(typeInto(k.amountKey, k.bad));
    ASSERT_NO_FATAL_FAILURE(click(k.button));
    // The error must be showing before typing goes on; without it the next keys would not cross
    // the rebuild that the test is about.
    ASSERT_TRUE(test::spinUntil([&] { return errorUnder(k.amountKey) == zk::tr(k.errorKey); }, 10000))
        << "shown: " << errorUnder(k.amountKey).toStdString();
    // The first key clears the error; the rest must land in the same field.
    typeInto(k.amountKey, k.keys);
    if (HasFatalFailure()) return;
    EXPECT_EQ(textOf(k.amountKey), k.amount);
    // Corrected text must also leave no error behind, not merely hold the right characters.
    EXPECT_EQ(errorUnder(k.amountKey), QString());
    if (!k.remarkKey.isEmpty()) {
        typeInto(k.remarkKey, k.remarkKeys);
        if (HasFatalFailure()) return;
        EXPECT_EQ(textOf(k.remarkKey), k.remark);
        // The amount is read again because typing the remark can rebuild the page too, and that
        // must not reset the other field.
        EXPECT_EQ(textOf(k.amountKey), k.amount);
    }
    ASSERT_NO_FATAL_FAILURE(k.send(*this));
}

// Range excludes its upper end, so this yields 0 to 4, the five entries of typingCases. A case
// added there runs only once this bound is raised.
INSTANTIATE_TEST_SUITE_P(Pages, BalanceTypingWiringTest, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names: "pay code amount" becomes pay_code_amount and "pay-to"
                             // becomes pay_to.
                             QString name = QString::fromLatin1(typingCases().at(info.param).name);
                             name.replace(u' ', u'_').replace(u'-', u'_');
                             return name.toStdString();
                         });

// The confirm sheets close by their close button and by Escape, sending
// nothing; the pay code's sheet shows its reject button without scrolling.
using BalanceSheetWiringTest = BalanceTypingWiringTest;

// Asks without waiting, so the same call serves in a wait for the sheet to appear and in a wait
// for it to go.
bool sheetShown(BalanceTypingWiringTest& t, const QString& key) { return t.visible<QWidget>(key, 0) != nullptr; }

void pressEscape() {
    // Escape is sent to the focused widget, as a keyboard would, so the sheet has to hold the
    // focus or receive the key from a child.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    BalanceTypingWiringTest::settle();
}

// The fixture alias gives these plain tests a suite name of their own. They carry no parameter, so
// GetParam must not be called from them.
TEST_F(BalanceSheetWiringTest, TheConfirmSheetsCloseWithoutSending) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openTypingTransfer());
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("balance_transfer_amount"), QStringLiteral("2.5")));
    const QString sheet = QStringLiteral("balance_transfer_confirm_sheet");
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_transfer_next")));
    ASSERT_TRUE(test::spinUntil([&] { return sheetShown(*this, sheet); }, 10000));
    shot(QStringLiteral("15-confirm-sheet-closable"));
    ASSERT_NO_FATAL_FAILURE(pressEscape());
    ASSERT_TRUE(test::spinUntil([&] { return !sheetShown(*this, sheet); }, 10000)) << "Escape left the sheet open";
    // Pressing the button a second time shows that closing by Escape left the page able to confirm
    // again, and gives the close button a sheet to close.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("balance_transfer_next")));
    ASSERT_TRUE(test::spinUntil([&] { return sheetShown(*this, sheet); }, 10000)) << "the page did not confirm again";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("app_form_sheet_close")));
    ASSERT_TRUE(test::spinUntil([&] { return !sheetShown(*this, sheet); }, 10000)) << "the close button left it open";
    // Checked after both ways of closing, so a transfer sent by either would be caught.
    EXPECT_TRUE(ledger.transferBodies.isEmpty());

    // The pay code's request: closed by Escape, neither paid nor rejected.
    find<Router>().open(routePath(RouteId::payPayment));
    ASSERT_TRUE(test::spinUntil([&] { return !codes.codes.isEmpty(); }, 15000));
    // The roles are turned round here: 30003 collects 880 from the code that the signed-in user's
    // page has just issued.
    const auto pendid = codes.collect(kTypingOther, codes.codes.last().content, QStringLiteral("880"));
    ASSERT_TRUE(pendid.has_value());
    // Opens the sheet through the push extension with the request's id, so the test need not
    // deliver a message.
    find<AppExtensions>().push.openBalancePending(*pendid);
    const QString pending = QStringLiteral("balance_pending_sheet");
    ASSERT_TRUE(test::spinUntil([&] { return sheetShown(*this, pending); }, 15000));
    settle();
    shot(QStringLiteral("16-pending-sheet"));
    // As on the transfer's sheet: the caption right above its value, the rows apart.
    QWidget* caption = visible<QWidget>(QStringLiteral("balance_pending_amount_label"));
    QWidget* amount = visible<QWidget>(QStringLiteral("balance_pending_amount"));
    QWidget* left = visible<QWidget>(QStringLiteral("balance_pending_left"));
    ASSERT_TRUE(caption && amount && left);
    // Global coordinates make the widgets comparable even when their parents differ. The bottom is
    // taken at the full height, one past the last pixel row, so touching widgets have a gap of 0;
    // a caption ending at 300 with a value starting at 303 gives 3, within the limit of 4.
    const auto top = [](QWidget* w) { return w->mapToGlobal(QPoint(0, 0)).y(); };
    const auto bottom = [](QWidget* w) { return w->mapToGlobal(QPoint(0, w->height())).y(); };
    EXPECT_LE(top(amount) - bottom(caption), 4);
    EXPECT_GE(top(left) - bottom(amount), 8);
    QPushButton* reject = visible<QPushButton>(QStringLiteral("balance_pending_reject"));
    ASSERT_NE(reject, nullptr);
    // The visible region is clipped by the parents, a scroll area's viewport included, so it
    // equals the full size only when no part of the button is cut off.
    EXPECT_EQ(reject->visibleRegion().boundingRect().size(), reject->size()) << "the reject button is scrolled away";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("app_form_sheet_close")));
    ASSERT_TRUE(test::spinUntil([&] { return !sheetShown(*this, pending); }, 10000)) << "the close button left it open";
    EXPECT_TRUE(codes.rejected.isEmpty());
    // Closing must leave the request in place on the peer; the pointer is checked here because the
    // next line reads through it.
    ASSERT_NE(codes.pending(*pendid), nullptr);
    EXPECT_EQ(codes.pending(*pendid)->state, 1);
}

// The receive page's crypto choice shows the wallet's own receive pane with
// the address of the account's wallet, filled in by the composition root.
TEST_F(BalanceSheetWiringTest, TheReceivePagesCryptoChoiceShowsTheWalletsAddress) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The widely published BIP-39 test mnemonic, whose last word completes a valid checksum, so it
    // imports as a proper phrase.
    const QString phrase = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
    // The key is derived from the password first, because the import takes it along with the
    // phrase.
    const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(kTypingMe, QStringLiteral("pass word")));
    test::await(find<WalletChannel>().walletImport(kTypingMe, phrase, key));
    // Gives the peer its addresses for this account before the receive page opens; the expected
    // address and the registered look-up below rest on them.
    wallet.registerDemoAddresses(kTypingMe);
    find<Router>().open(routePath(RouteId::payReceive));
    BalanceReceiveController* c = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        c = tryFind<BalanceReceiveController>();
        // Selecting a choice is held back until the page reports itself ready, not merely until
        // the controller exists.
        return c && c->phase().get() == BalancePagePhase::ready;
    }, 10000));
    c->select(ReceiveChoice::crypto());
    WalletAddressText* address = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* pane = visible<QWidget>(QStringLiteral("balance_receive_crypto"), 0);
        // Searched inside the crypto pane only, and again on each try, since the pane may be built
        // late or replaced. A found but hidden address does not count.
        address = pane ? pane->findChild<WalletAddressText*>(QStringLiteral("wallet_receive_address")) : nullptr;
        return address && address->isVisible();
    }, 20000)) << "no wallet address on the crypto choice";
    EXPECT_EQ(address->value(), wallet.addressOf(kTypingMe, QStringLiteral("evm"), QStringLiteral("mainnet")));
    EXPECT_NE(visible<QWidget>(QStringLiteral("wallet_receive_qr")), nullptr);
    shot(QStringLiteral("17-receive-crypto-pane"));
    // The home's fiat fallback and the registered-address look-up come from the wallet too.
    BalancePoints& points = find<AppExtensions>().balance;
    // Set in the wallet's own store and read back through the balance extension, which shows that
    // the two are connected.
    find<WalletStores>().of(kTypingMe).setFiat(QStringLiteral("sgd"));
    EXPECT_EQ(points.walletFiat(kTypingMe), QStringLiteral("sgd"));
    EXPECT_TRUE(test::await(points.receiveRegisteredAny(kTypingMe)));
    // A coin of the pay method choice is drawn by the wallet's coin icon, not the token glyph.
    PayMethodIcon coin(PayMethodKind::crypto(QStringLiteral("ETH"), std::nullopt));
    // An empty glyph alone could also mean that nothing is drawn, so the icon child is looked for
    // as well.
    EXPECT_FALSE(coin.glyph().has_value());
    EXPECT_NE(coin.findChild<CryptoIcon*>(), nullptr);
}

}  // namespace
}  // namespace zk
