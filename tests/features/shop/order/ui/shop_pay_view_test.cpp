// The payment page's view over the scripted server: a checkout of points, a
// quoted crypto row, a QR row with its card, an offline row and a method that
// is not offered yet; the short and sent states; the done, closed and not-found
// pages; the clock that rewrites only the countdowns; the claim and hash sheets.
// Pictures of each in both skins (ZK_TEST_SHOTS).
#include "features/shop/order/ui/shop_pay_view.h"

#include "features/shop/order/shop_pay_claim_form.h"
#include "features/shop/order/ui/shop_pay_sheets.h"
#include "features/shop/order/shop_pay_fixture.h"
#include "core/text/time_format.h"
#include "support/english_pack.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace zk::test {

namespace shop_pay_view_test_detail {

// isVisibleTo() also looks at the parents up to root, so a widget inside a hidden section is
// passed over. It does not ask whether root itself is on screen.
template <typename W = QWidget>
W* shown(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

// Palette and style sheet are set on the whole application, so the skin must be chosen before a
// window is built and stays until the next call. Themes has to be in the registry, which SetUp
// sees to.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// The English pack, so the pictures read as a user sees them.
using EnglishTexts = ::zk::test::EnglishPack;

// The skin becomes part of the name, as in shop-pay-dark and shop-pay-light, so the second picture
// does not overwrite the first.
QString shot(const char* name, Skins s) {
    return shotPath(QString::fromLatin1(name) + (s == Skins::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
}

}  // namespace shop_pay_view_test_detail

using namespace shop_pay_view_test_detail;

// Adds to the shared payment fixture what drawing needs: English texts, times written out and the
// themes. The views are built by the tests themselves over the controller that open() returns.
class ShopPayViewTest : public ShopPayFixture {
protected:
    // The translator is bound by address and remains a member of this fixture, so TearDown has to
    // unbind it before the fixture is destroyed.
    void SetUp() override {
        Registry::instance().bind<Translator>(&english);
        timeText = [](qint64 ms) { return localTimeText(ms); };
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the application and would otherwise carry over into the tests
        // that run next.
        qApp->setStyleSheet(QString());
    }

    // One checkout with a row for each kind of body: 800 is paid in points, 801 in crypto, 802 by
    // QR, 803 offline, and 804 uses a method not offered yet. Amounts are whole numbers with their
    // decimals beside them, so 4590 with 2 decimals is 45.90. Expiry times count from the manual
    // clock, which keeps the countdowns exact.
    Json mixed() {
        const Json pts{{"asset", "PTS"}, {"amount", "1250"}, {"decimals", 2}};
        const Json myr = Json{{"fiat", "MYR"}, {"amount", "4590"}, {"decimals", 2}};
        const Json offset{{"payid", "800"}, {"kind", 2}, {"method", 2}, {"state", 3}, {"due", pts}};
        Json orders = Json::array(
            {shopPayOrder("1", Json::array({offset, shopPayRow("801", 3, 1, {{"networkid", "2"}, {"tokenid", "31"}, {"due", myr}})})),
             shopPayOrder("2", Json::array({shopPayRow("802", 5, 1, {{"due", myr}})}), QStringLiteral("Teh Tarik House")),
             shopPayOrder("3", Json::array({shopPayRow("803", 4, 1, {{"due", myr}, {"deadline_ms", now() + 86400000}})}), QStringLiteral("Roti Bakar")),
             shopPayOrder("4", Json::array({shopPayRow("804", 1, 1, {{"due", myr}})}), QStringLiteral("Nasi Lemak Co"))});
        return Json{{"checkoutid", "7001"}, {"state", 1}, {"pts_total", pts}, {"pts_state", 1},
                    {"expire_ms", now() + 1800000}, {"orders", orders}};
    }

    // Builds a new window and view for each skin over the same controller, runs the checks and
    // then saves the picture. The check therefore runs twice and should leave the controller as it
    // found it. The view is a child of the window and goes with it at the end of each round.
    void grab(ShopPayController& c, const char* name, int height, const std::function<void(QWidget*)>& check) {
        for (Skins s : {Skins::light, Skins::dark}) {
            skin(s);
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(420, height);
            auto* view = new ShopPayView(c, {}, &window);
            view->resize(window.size());
            window.show();
            // Lets pending layout and paint events run, so that the check and the picture see a
            // finished page.
            QCoreApplication::processEvents();
            check(view);
            window.grab().save(shot(name, s));
        }
    }

    EnglishTexts english;
};

TEST_F(ShopPayViewTest, ACheckoutOfEveryMethodShowsItsStepsAndBodies) {
    server.checkout = mixed();
    // Ten minutes from now on the manual clock. It has to be set before the quote is asked for
    // below.
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    // Both rows are opened through the controller before any view exists. The quote and the QR
    // card are kept there, so the views of both skins show them.
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_qr_show_802")));
    grab(*c, "shop-pay", 3200, [&](QWidget* view) {
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_head")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_countdown")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_timeline")));
        for (const char* key : {"shop_pay_block_points", "shop_pay_block_801", "shop_pay_block_802", "shop_pay_block_803",
                                "shop_pay_block_804", "shop_pay_points_go", "shop_pay_crypto_amount_801",
                                "shop_pay_crypto_app_801", "shop_pay_crypto_expire_801", "shop_pay_qr_card_802",
                                "shop_pay_claim_802", "shop_pay_offline_803", "shop_pay_claim_803", "shop_pay_refresh"})
            EXPECT_TRUE(shown(view, QString::fromLatin1(key))) << key;
        // expire_ms lies 1800000 ms ahead and the manual clock has not moved since, so exactly 30
        // minutes are left.
        EXPECT_EQ(shown<QLabel>(view, QStringLiteral("shop_pay_countdown"))->text(), QStringLiteral("30:00"));
    });
}

TEST_F(ShopPayViewTest, TheClockRewritesOnlyTheCountdowns) {
    server.checkout = mixed();
    auto c = open();
    QWidget window;
    window.resize(420, 900);
    auto* view = new ShopPayView(*c, {}, &window);
    window.show();
    QCoreApplication::processEvents();
    // The label and the block are kept from before the clock moves, so the checks below can tell
    // rewritten text from a rebuilt widget.
    QLabel* left = shown<QLabel>(view, QStringLiteral("shop_pay_countdown"));
    ASSERT_TRUE(left);
    QWidget* block = shown(view, QStringLiteral("shop_pay_block_points"));
    // 61 seconds off 30:00 leaves 28:59, which changes the minutes as well as the seconds.
    time.advance(61000);
    QCoreApplication::processEvents();
    EXPECT_EQ(left->text(), QStringLiteral("28:59"));
    // The same widgets: no rebuild for a tick.
    EXPECT_EQ(shown(view, QStringLiteral("shop_pay_block_points")), block);
}

TEST_F(ShopPayViewTest, ARowsAnswerRebuildsOnlyItsBlock) {
    server.checkout = mixed();
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    QWidget window;
    window.resize(420, 900);
    auto* view = new ShopPayView(*c, {}, &window);
    window.show();
    QCoreApplication::processEvents();
    // Kept only to compare addresses later. The crypto block is expected to be replaced, so this
    // pointer must not be used to reach the widget after the quote.
    QWidget* crypto = shown(view, QStringLiteral("shop_pay_block_801"));
    QWidget* qr = shown(view, QStringLiteral("shop_pay_block_802"));
    ASSERT_TRUE(crypto && qr);
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    QCoreApplication::processEvents();
    // The QR block is still the same widget, while the crypto block below is a new one: the answer
    // redrew its own row and no other.
    EXPECT_EQ(shown(view, QStringLiteral("shop_pay_block_802")), qr);
    EXPECT_NE(shown(view, QStringLiteral("shop_pay_block_801")), crypto);
    EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_crypto_amount_801")));
    // Its countdown follows the clock like the others.
    time.advance(1000);
    QCoreApplication::processEvents();
    // The quote had 600 seconds to run and one has passed, so 599 are left, written as 09:59.
    EXPECT_EQ(shown<QLabel>(view, QStringLiteral("shop_pay_crypto_expire_801"))->text(),
              zk::tr(QStringLiteral("shopo_crypto_expire"), {{QStringLiteral("left"), QStringLiteral("09:59")}}));
}

TEST_F(ShopPayViewTest, AddressesAndAmountsAreCopiedThroughTheGuardedClipboard) {
    server.checkout = mixed();
    server.quote["expire_ms"] = now() + 600000;
    auto c = open();
    // The copy buttons need an address and an amount, and the row has those once it is quoted.
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_quote_801")));
    QWidget window;
    window.resize(420, 1600);
    auto* view = new ShopPayView(*c, {}, &window);
    window.show();
    QCoreApplication::processEvents();
    for (const char* key : {"shop_pay_crypto_copy_addr_801", "shop_pay_crypto_copy_amount_801"}) {
        auto* button = shown<QAbstractButton>(view, QString::fromLatin1(key));
        ASSERT_TRUE(button) << key;
        button->click();
    }
    // The order follows the clicks: the address first, then the amount. The amount is copied as a
    // bare number, without its symbol, so it can be pasted into a wallet.
    EXPECT_EQ(copied, (QStringList{QStringLiteral("0x1111111111111111111111111111111111111111"), QStringLiteral("18")}));
    EXPECT_EQ(said.last().first, zk::tr(QStringLiteral("copied")));
}

TEST_F(ShopPayViewTest, ShortAndSentRows) {
    // Row 801 has received 15000000 and needs 3000000 more, which with 6 decimals is 15 and 3
    // USDT. Row 805 is waiting with 3 of 12 confirmations.
    server.checkout = Json{{"checkoutid", "7001"}, {"state", 2}, {"orders", Json::array({shopPayOrder(
        "1", Json::array({shopPayRow("801", 3, 8,
                                     {{"networkid", "2"}, {"tokenid", "31"}, {"pay_to", "0x1111111111111111111111111111111111111111"},
                                      {"received", "15000000"}, {"need", "3000000"}, {"symbol", "USDT"}, {"decimals", 6},
                                      {"intentid", "9001"}}),
                          shopPayRow("805", 3, 7, {{"confirms", 3}, {"confirm_need", 12}})}))})}};
    auto c = open();
    grab(*c, "shop-pay-short", 1500, [&](QWidget* view) {
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_crypto_short_801")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_crypto_diff_app_801")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_crypto_wait_805")));
    });
    // Opens the wallet for the missing part. The request it makes is recorded in opened, which the
    // outcome below is filled from.
    ASSERT_TRUE(press(*c, QStringLiteral("shop_pay_crypto_diff_app_801")));
    // Makes the server turn down the hash once it is submitted, so the row stays in its sent state
    // with the button to submit again. It must be set before walletSent() runs.
    server.fail.insert(QStringLiteral("/shop/pay/crypto/submit"), {QStringLiteral("shop.crypto_tx_mismatch"), QStringLiteral("pending")});
    WalletTransferOutcome o;
    o.family = QStringLiteral("evm");
    // Network, amount and address are taken from the request the page itself opened, so the
    // outcome matches it in these fields.
    o.network = opened.first().network;
    o.amount = opened.first().amount;
    o.to = opened.first().payTo;
    // Has the form of an EVM transaction hash: 0x and 64 hex digits.
    o.txid = QStringLiteral("0x") + QString(64, QLatin1Char('e'));
    walletSent(o);
    QCoreApplication::processEvents();
    grab(*c, "shop-pay-sent", 1500, [&](QWidget* view) {
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_sent_801")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_sent_hash_801")));
        EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_resubmit_801")));
    });
}

TEST_F(ShopPayViewTest, DoneClosedAndNotFoundPages) {
    struct Case {
        const char* name;
        int state;
        const char* panel;
        const char* button;
    };
    for (const Case& k : {Case{"shop-pay-done", 4, "shop_pay_done", "shop_pay_view_orders"},
                          Case{"shop-pay-closed", 5, "shop_pay_closed", "shop_pay_back_cart"}}) {
        SCOPED_TRACE(k.name);
        // The row's state goes with the checkout's: 3 under the done checkout (4) and 9 under the
        // closed one (5).
        server.checkout = Json{{"checkoutid", "7001"}, {"state", k.state},
                               {"orders", Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 5, k.state == 4 ? 3 : 9)}))})}};
        auto c = open();
        grab(*c, k.name, 900, [&](QWidget* view) {
            EXPECT_TRUE(shown(view, QString::fromLatin1(k.panel)));
            EXPECT_TRUE(shown(view, QString::fromLatin1(k.button)));
            // Neither page offers a refresh. The timeline is kept on the done page only, which is
            // why the next check depends on the state.
            EXPECT_FALSE(shown(view, QStringLiteral("shop_pay_refresh")));
            EXPECT_EQ(shown(view, QStringLiteral("shop_pay_timeline")) != nullptr, k.state == 4);
        });
    }
    // The done page speaks of the store, or of the stores the orders went to.
    for (const bool two : {false, true}) {
        Json other = shopPayOrder("2", Json::array({shopPayRow("802", 5, 3)}), QStringLiteral("Roti House"));
        // Gives the second order a merchant of its own, so the two orders went to two stores and
        // the text has to use the plural.
        other["merchantid"] = "502";
        Json orders = Json::array({shopPayOrder("1", Json::array({shopPayRow("801", 5, 3)}))});
        if (two) orders.push_back(other);
        server.checkout = Json{{"checkoutid", "7001"}, {"state", 4}, {"orders", orders}};
        auto c = open();
        grab(*c, two ? "shop-pay-done-two" : "shop-pay-done-one", 900, [&](QWidget* view) {
            auto* desc = view->findChild<QLabel*>(QStringLiteral("app_status_desc"));
            // A missing label fails as a plain difference in text and not as a crash on a null
            // pointer.
            EXPECT_EQ(desc ? desc->text() : QStringLiteral("(none)"),
                      two ? QStringLiteral("The stores have your payment.") : QStringLiteral("The store has your payment."));
        });
    }
    // The id is not a number, so the page has no checkout to show whatever the server holds.
    auto missing = open(QStringLiteral("abc"));
    grab(*missing, "shop-pay-not-found", 600, [&](QWidget* view) { EXPECT_TRUE(shown(view, QStringLiteral("shop_pay_not_found"))); });
}

TEST_F(ShopPayViewTest, TheClaimAndHashSheets) {
    for (Skins s : {Skins::light, Skins::dark}) {
        skin(s);
        ShopPayClaimOps ops;
        // Draws a real PNG in memory in place of the system's file picker, so the sheet has an
        // image it can decode and show.
        ops.pick = []() -> QCoro::Task<std::optional<ShopClaimShot>> {
            QImage image(400, 700, QImage::Format_RGB32);
            image.fill(QColor(0xFF2E7D32));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            co_return std::optional<ShopClaimShot>(ShopClaimShot{bytes, QStringLiteral("transfer.png")});
        };
        // Upload and submit answer at once without a server, so the awaits below finish without
        // waiting on anything outside the test.
        ops.upload = [](ShopClaimShot) -> QCoro::Task<std::optional<QString>> { co_return std::optional<QString>(QString()); };
        ops.submit = [](QString, QString) -> QCoro::Task<> { co_return; };
        auto* form = new ShopPayClaimForm(std::move(ops));
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(420, 620);
        AppFormSheet* sheet = shopPayClaimSheet(form);
        // The window takes ownership here. setParent() has to come before show(), because a child
        // given to a window that is already on screen stays hidden until it is shown itself.
        sheet->setParent(&window);
        sheet->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown(sheet, QStringLiteral("shop_pay_claim_shot_add")));
        // The shot has to be picked first, since go() uploads what was picked.
        test::await(form->pickShot());
        test::await(form->go());  // the upload fails: the mark and its message
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_pay_claim_shot_failed")));
        EXPECT_TRUE(shown(sheet, QStringLiteral("shop_pay_claim_shot_err")));
        // A failed upload must not lock the form: the button stays enabled so the user can send
        // again.
        EXPECT_TRUE(shown<QPushButton>(sheet, QStringLiteral("shop_pay_claim_submit"))->isEnabled());
        window.grab().save(shot("shop-pay-claim-sheet", s));

        QWidget hashWindow;
        hashWindow.setAutoFillBackground(true);
        hashWindow.resize(420, 420);
        // The sheet is given the check to run on the hash, here the same function the payment code
        // provides.
        AppFormSheet* hash = shopPayHashSheet(&shopTxHashOk);
        hash->setParent(&hashWindow);
        hash->resize(hashWindow.size());
        hashWindow.show();
        QCoreApplication::processEvents();
        auto* input = shown<QLineEdit>(hash, QStringLiteral("shop_pay_hash"));
        ASSERT_TRUE(input);
        // 147 characters with a hyphen among them, so an input mask, a filter or a length limit on
        // the field would show up as a different text.
        const QString typed = QStringLiteral("0x12-34") + QString(140, QLatin1Char('a'));
        // Typed key by key, as a user would. Setting the text directly would not go through the
        // same key handling.
        QTest::keyClicks(input, typed);
        EXPECT_EQ(input->text(), typed) << "kept as typed, nothing dropped or cut";
        // The text is judged only when the button is pressed. The field accepted it as typed, and
        // the error appears here.
        shown<QPushButton>(hash, QStringLiteral("shop_pay_hash_ok"))->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown(hash, QStringLiteral("app_text_field_error")));
        // The opposite case: 31 hex letters without a prefix have no wrong character in them, yet
        // they are refused too.
        input->setText(QString(31, QLatin1Char('a')));
        shown<QPushButton>(hash, QStringLiteral("shop_pay_hash_ok"))->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shown(hash, QStringLiteral("app_text_field_error")));
        hashWindow.grab().save(shot("shop-pay-hash-sheet", s));
    }
}

}  // namespace zk::test
