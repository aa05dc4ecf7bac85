// The receive page's views offscreen over a scripted controller, and the
// off-platform view: what each choice shows, the method sheet's rows (identity
// tiles, cooling and invalid notes, no crypto row with the wallet off), the
// card number masked and grouped, and copies that leave the clipboard again.
#include "features/money/balance/receive/balance_receive_controller.h"
#include "features/money/balance/receive/receive_names.h"
#include "features/money/balance/receive/ui/balance_receive_view.h"
#include "features/money/balance/receive/ui/off_platform_view.h"
#include "features/money/balance/receive/ui/register_receive_page.h"

#include "core/kv_box.h"
#include "core/translator.h"
#include "services/clipboard/clipboard_guard.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk::test {

namespace receive_views_test_detail {

// Wraps a payload in the answer shape the scripted api uses for success, state 1; the fallback
// answer further down uses state -1 for failure.
Json viewOk(Json value) { return Json{{"state", 1}, {"value", std::move(value)}}; }

// Owns what the page depends on: a temporary store directory, a manual clock, the scripted
// answers, then the controller and the view on top. The lambdas given to the controller capture
// `this`, so the fixture has to stay in place while `c` lives.
struct ReceivePageFixture {
    QTemporaryDir dir;
    ManualTime time{1'800'000'000'000};
    Json methods;
    bool walletOn = true;
    QStringList copied;
    std::unique_ptr<BalanceReceiveController> c;
    std::unique_ptr<BalanceReceiveView> view;

    explicit ReceivePageFixture(bool kyc = true) {
        // Boxes left open by an earlier test are closed before the directory changes, so this
        // fixture starts on its own empty store.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        // The clock counts milliseconds while `cool_until` is in seconds: 1,800,000,000,000
        // becomes 1,800,000,000.
        const qint64 now = time.clock.nowMs() / 1000;
        // Three methods cover the cases: 11 is a bank card whose payee name mismatches, 12 is both
        // cooling and invalid, 13 is invalid alone. Method 12 cools for 3601 seconds, one second
        // over an hour, so that the shown hours must round up to 2.
        methods = viewOk(Json{{"kyc", kyc}, {"max", 5},
                          {"items", Json::array({Json{{"pmid", "11"}, {"kind", 1}, {"bank_name", "Maybank"},
                                                      {"bankcode", "MBBEMYKL"}, {"card_last4", "4471"},
                                                      {"payee", "MEI TAN"}, {"name_mismatch", true}},
                                                 Json{{"pmid", "12"}, {"kind", 2}, {"label", "DuitNow"},
                                                      {"cool_until", now + 3601}, {"invalid", true}},
                                                 Json{{"pmid", "13"}, {"kind", 2}, {"invalid", true}, {"seq", 3}}})}});
    }
    ~ReceivePageFixture() {
        // The view holds a reference to the controller, so it goes first; the store closes last,
        // once neither can touch it.
        view.reset();
        c.reset();
        KvBox::closeAll();
    }

    // Builds the controller, waits for its load, then shows the view. Set `walletOn` before
    // calling this, so that the load and what is drawn see the same value.
    BalanceReceiveController& open() {
        ReceivePageDeps d;
        d.api = [this] {
            return BalanceApi(
                [this](QString path, Json, bool) -> QCoro::Task<Result> {
                    if (path == QLatin1String("/balance/code/static"))
                        co_return Result::fromMap(viewOk(Json{{"content", "zemko://p/STATIC"}}));
                    if (path == QLatin1String("/balance/paymethod/list")) co_return Result::fromMap(methods);
                    if (path == QLatin1String("/balance/paymethod/cardno"))
                        co_return Result::fromMap(viewOk(Json{{"cardno", "5196032201284471"}}));
                    // A path that is not scripted gets a failure answer, so an unexpected request
                    // shows up as an error and not as empty data.
                    co_return Result::fromMap(Json{{"state", -1}, {"key", "bad.path"}});
                },
                {}, {});
        };
        d.me = [] { return BalancePeer{QStringLiteral("10001"), QStringLiteral("Mei Tan"), {}, {}}; };
        d.time = time.source();
        // Copies are recorded in order and never reach the system clipboard; true tells the caller
        // that the copy worked.
        d.copy = [this](QString text) {
            copied << text;
            return true;
        };
        d.walletOn = [this] { return walletOn; };
        c = std::make_unique<BalanceReceiveController>(d);
        // The load is awaited before the view is built, so tests may index into
        // `methods().get()->items` straight after `open()`.
        await(c->load());
        view = std::make_unique<BalanceReceiveView>(*c, receiveViewParts({}, {}));
        view->resize(420, 820);
        view->show();
        return *c;
    }

    // Pending events run before the lookup, so widgets added by a queued update are found. The
    // search covers nested children and gives nullptr when no widget has both this name and type
    // T, which lets tests check absence too.
    template <typename T = QWidget>
    T* child(const QString& name) {
        QCoreApplication::processEvents();
        return view->findChild<T*>(name);
    }
};

}  // namespace receive_views_test_detail

using namespace receive_views_test_detail;

TEST(ReceiveNamesTest, MaskGroupCoolHoursAndTheAmountCheck) {
    EXPECT_EQ(receiveCardMask("4471"), QStringLiteral("•••• 4471"));
    // Groups of four are cut from the left and the remainder stays last, so six digits give "1234
    // 56" and not "12 3456".
    EXPECT_EQ(receiveCardGrouped("5196032201284471"), "5196 0322 0128 4471");
    EXPECT_EQ(receiveCardGrouped("123456"), "1234 56");
    // Hours are rounded up from the seconds left: 1 second gives 1, 3601 seconds give 2, and a
    // time already reached gives 0.
    EXPECT_EQ(receiveCoolHours(101, 100), 1);
    EXPECT_EQ(receiveCoolHours(100 + 3601, 100), 2);
    EXPECT_EQ(receiveCoolHours(100, 100), 0);

    BalanceAsset myr = BalanceAsset::placeholder("MYR");
    myr.decimals = 2;
    myr.symbol = "RM";
    // The minimum is in the smallest unit: 100 with 2 decimals is 1.00, so 0.99 falls short by one
    // unit and 1.00 passes.
    myr.min = 100;
    struct Case {
        const char* amount;
        int remarkLen;
        bool amountBad, amountMin, remarkBad;
    };
    // The rows sit on the limits: zero and empty text count as bad amounts and not as amounts
    // under the minimum, and a remark may have 50 characters but not 51.
    for (const Case& k : {Case{"0", 0, true, false, false}, Case{"", 0, true, false, false},
                          Case{"0.99", 0, false, true, false}, Case{"1.00", 50, false, false, false},
                          Case{"1.00", 51, false, false, true}}) {
        // The remark is filled with a character that takes three bytes in UTF-8. Fifty of them
        // pass, although they would be 150 bytes, so the limit counts characters.
        const ReceiveAmountCheck r = receiveAmountCheck(k.amount, QString(k.remarkLen, QChar(0x4E00)), myr);
        EXPECT_EQ(r.amountError == zk::tr("balance_transfer_amount_bad"), k.amountBad) << k.amount;
        EXPECT_EQ(r.amountError.startsWith(zk::tr("balance_transfer_amount_min").left(3)) && k.amountMin, k.amountMin) << k.amount;
        EXPECT_EQ(!r.remarkError.isEmpty(), k.remarkBad) << k.remarkLen;
        // A parsed amount is handed out just when neither field has an error; a remark that is too
        // long withholds it even though 1.00 itself is fine.
        EXPECT_EQ(r.amount.has_value(), !k.amountBad && !k.amountMin && !k.remarkBad);
    }
    EXPECT_EQ(receiveOffReasonKey("kyc_required"), "balance_kyc_badge");
    EXPECT_EQ(receiveOffReasonKey("paused"), "balance_paused");
    // A reason without a text of its own falls back to the general "not open" key.
    EXPECT_EQ(receiveOffReasonKey("other"), "balance_not_open");

    // One QR method without a label is named as one code, not as the group.
    BalancePayMethod qr;
    EXPECT_EQ(receivePmName(qr), zk::tr("balance_pm_qr_one"));
    // Guards the check above: if both keys had the same text, a method named as the group would
    // pass unnoticed.
    EXPECT_NE(zk::tr("balance_pm_qr_one"), zk::tr("balance_pm_qr_group"));
    qr.label = QStringLiteral("Shop till");
    EXPECT_EQ(receivePmName(qr), QStringLiteral("Shop till"));
}

// Walks one page through its states: the platform code is the choice after loading, then the bank
// card masked, shown in full, copied and hidden again.
TEST(ReceiveViewTest, PlatformCardThenTheBankCardMaskedAndShown) {
    ReceivePageFixture p;
    BalanceReceiveController& c = p.open();
    ASSERT_NE(p.child("balance_receive_qr"), nullptr);
    ASSERT_NE(p.child("balance_receive_set"), nullptr);
    EXPECT_EQ(p.child<QLabel>("balance_receive_method_name")->text(), zk::tr("balance_receive_platform"));
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) p.view->grab().save(shotPath("receive-view-platform"));

    c.select(ReceiveChoice::of(c.methods().get()->items[0]));
    // Selecting changes the controller; the test then polls until the view has followed, since the
    // new card need not exist when `select` returns.
    ASSERT_TRUE(spinUntil([&] { return p.child("balance_receive_bank_11") != nullptr; }));
    EXPECT_EQ(p.child<QLabel>("balance_receive_card_masked")->text(), QStringLiteral("•••• 4471"));
    ASSERT_NE(p.child("balance_receive_bank_mismatch"), nullptr);
    // The method list carries just the last four digits, so showing the number needs the separate
    // cardno answer, hence the wait that follows.
    p.child<QPushButton>("balance_receive_card_show")->click();
    ASSERT_TRUE(spinUntil([&] { return p.child<QLabel>("balance_receive_card_full") != nullptr; }));
    EXPECT_EQ(p.child<QLabel>("balance_receive_card_full")->text(), "5196 0322 0128 4471");
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) p.view->grab().save(shotPath("receive-view-bank-shown"));
    p.child<QPushButton>("balance_receive_card_copy")->click();
    p.child<QPushButton>("balance_receive_swift_copy")->click();
    // The label shows the number in groups, yet the copy holds the bare digits, in the form the
    // api delivered them.
    EXPECT_EQ(p.copied, QStringList({"5196032201284471", "MBBEMYKL"}));
    p.child<QPushButton>("balance_receive_card_hide")->click();
    ASSERT_TRUE(spinUntil([&] { return p.child<QLabel>("balance_receive_card_masked") != nullptr; }));
}

// Runs the four combinations of identity check and wallet. The assertions on methods 12 and 13
// hold in each, so neither switch may hide or alter those rows.
TEST(ReceiveViewTest, MethodSheetRows) {
    for (bool kyc : {true, false}) {
        for (bool wallet : {true, false}) {
            ReceivePageFixture p(kyc);
            p.walletOn = wallet;
            BalanceReceiveController& c = p.open();
            // Declared after the fixture, the sheet is destroyed before the controller it was made
            // from.
            std::unique_ptr<AppFormSheet> sheet(makeReceiveMethodSheet(c, receiveViewParts({}, {})));
            auto row = [&](const char* name) { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); };
            ASSERT_NE(row("rm_platform"), nullptr);
            // The two identity rows appear just when the check is missing, one for QR and one for
            // bank.
            EXPECT_EQ(row("rm_kyc_qr") != nullptr, !kyc);
            EXPECT_EQ(row("rm_kyc_bank") != nullptr, !kyc);
            EXPECT_EQ(row("rm_crypto") != nullptr, wallet);
            ASSERT_NE(row("rm_manage"), nullptr);
            // Cooling wins over invalid and cannot be chosen; an invalid one still can.
            auto* cool = sheet->findChild<QLabel*>("rm_cool_12");
            ASSERT_NE(cool, nullptr);
            EXPECT_EQ(cool->text(), zk::tr("balance_receive_cool_hours", {{"h", "2"}}));
            EXPECT_EQ(sheet->findChild<QLabel*>("rm_invalid_12"), nullptr);
            EXPECT_FALSE(row("rm_pm_12")->isEnabled());
            ASSERT_NE(sheet->findChild<QLabel*>("rm_invalid_13"), nullptr);
            EXPECT_TRUE(row("rm_pm_13")->isEnabled());
            if (!kyc && wallet && !qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) {
                sheet->resize(420, 640);
                sheet->grab().save(shotPath("receive-view-method-sheet"));
            }
        }
    }
}

// Uses a real `ClipboardGuard` over a pretend clipboard and manual time, so the clearing after a
// copy can be tested without waiting.
TEST(OffPlatformViewTest, DetailsByKindAndCopiesLeaveTheClipboard) {
    ManualTime time{1'800'000'000'000};
    std::optional<QString> clipboard;
    ClipboardGuard guard(&time.clock);
    // The guard's clock and timer must come from the same manual time; otherwise advancing it
    // would not fire the clearing.
    guard.setTimerFactory(time.source().oneShot);
    guard.setClipboard({[&] { return clipboard; }, [&](const QString& t) { clipboard = t; }});
    QStringList toasts;
    OffPlatformDeps deps;
    deps.copy = [&](QString text) {
        guard.copy(text);
        return true;
    };
    deps.done = [&](QString t) { toasts << t; };
    deps.peerTile = receiveViewParts({}, {}).peerTile;
    const BalancePeer payee{"10002", "Ann Lee", {}, "ANN LEE"};

    // The number arrives already grouped and is copied as it came, spaces included. `verified` is
    // the number 1 here, which has to count as true.
    BalancePayOption bank = BalancePayOption::fromJson(Json{{"type", "bank"}, {"pmid", "31"}, {"country", "MY"},
                                                            {"bank_name", "Maybank"}, {"bankcode", "MBBEMYKL"},
                                                            {"card_no", "5196 0322 0128 4471"}, {"holder", "ANN LEE"},
                                                            {"verified", 1}, {"currencies", {"MYR", "SGD"}}});
    OffPlatformView view(bank, payee, deps, {});
    view.resize(420, 820);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.findChild<QLabel*>("balance_off_bank")->text(), QStringLiteral("MY · Maybank"));
    ASSERT_NE(view.findChild<QWidget*>("balance_off_verified"), nullptr);
    ASSERT_NE(view.findChild<QWidget*>("balance_off_cur_SGD"), nullptr);
    if (!qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) view.grab().save(shotPath("off-platform-bank"));
    view.findChild<QPushButton*>("balance_off_copy")->click();
    EXPECT_EQ(clipboard, QStringLiteral("5196 0322 0128 4471"));
    EXPECT_EQ(toasts, QStringList({zk::tr("copied")}));
    time.advance(ClipboardGuard::kDefaultDelayMs);
    // An emptied clipboard and one holding an empty string both pass, because `value_or` folds
    // them together.
    EXPECT_EQ(clipboard.value_or(QString()), QString());  // the card number does not stay
    view.findChild<QPushButton*>("balance_off_swift_copy")->click();
    EXPECT_EQ(clipboard, QStringLiteral("MBBEMYKL"));

    // Without a bank code or currencies those fields are absent.
    bank.bankCode.clear();
    bank.currencies.clear();
    // A new view is built from the changed option. It is never shown, which is enough here because
    // `findChild` works on hidden widgets.
    OffPlatformView plain(bank, payee, deps, {});
    EXPECT_EQ(plain.findChild<QWidget*>("balance_off_swift"), nullptr);
    EXPECT_EQ(plain.findChild<QWidget*>("balance_off_cur_MYR"), nullptr);

    const BalancePayOption qr = BalancePayOption::fromJson(Json{{"type", "qr"}, {"pmid", "32"}, {"qr_kind", 3}, {"label", ""},
                                                                {"payee", "ANN"}, {"qr_content", "EMV"},
                                                                {"name_mismatch", true}});
    OffPlatformView qrView(qr, payee, deps, {});
    // The label was present but empty in the JSON, and that has to leave the field out, not draw a
    // blank one.
    EXPECT_EQ(qrView.findChild<QWidget*>("balance_off_label"), nullptr);
    ASSERT_NE(qrView.findChild<QWidget*>("balance_off_mismatch"), nullptr);
    ASSERT_NE(qrView.findChild<QWidget*>("balance_off_qr"), nullptr);

    // A balance option that is not ok still gives a view, but one with a notice and neither card
    // number nor code.
    const BalancePayOption balance = BalancePayOption::fromJson(Json{{"type", "balance"}, {"asset", "MYR"}, {"avail", "0"}, {"ok", false}});
    OffPlatformView only(balance, payee, deps, {});
    ASSERT_NE(only.findChild<QWidget*>("balance_off_notice"), nullptr);
    EXPECT_EQ(only.findChild<QWidget*>("balance_off_card_no"), nullptr);
    EXPECT_EQ(only.findChild<QWidget*>("balance_off_qr"), nullptr);
    // An unknown type is refused while parsing, so no view has to deal with an option it cannot
    // draw.
    EXPECT_THROW(BalancePayOption::fromJson(Json{{"type", "cash"}}), BalanceFormatError);
}

}  // namespace zk::test
