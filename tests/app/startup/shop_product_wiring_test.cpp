// The product page as the app puts it together, against the test peer's
// marketplace: opened by route as a guest and signed in, a pick of quantity 2
// gets its quote, a gone product shows its gone state, and the add button puts
// a one-SKU product into the device cart or the account's cart. Pictures at
// 800 and 1,200 px, light and dark, when ZK_TEST_SHOTS names a folder.
#include "app/startup/ui/app_composition.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/shop/product/shop_product_controller.h"
#include "features/shop/product/ui/shop_product_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

// The session sn the peer hands out, the sn the signed-in test composes with and the key under
// which that test reads the peer's cart. The three have to be the same value, or the cart lookup
// finds no lines.
constexpr const char* kProductSn = "1001";

// Each test composes the app, takes its product from oneSku(), opens it with openProduct() and
// then compares what the page shows with what the peer or the device box holds.
class ShopProductWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kProductSn)); }

    // A product of one SKU in stock, so the add button acts without the pick panel.
    const peer::ShopPeer::Product& oneSku() const {
        // The size test comes first because first() needs a non-empty list. Products for which the
        // peer's quotes hold picks are passed over as well.
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.skus.size() == 1 && p.skus.first().stock == QLatin1String("in") && p.merchantid != "1003" &&
                !shop.quotes.hasPicks(p.merchantid, p.productid))
                return p;
        // Without a match the first product is returned, whatever its SKUs, so the catalogue must
        // not be empty and a test may then fail at a later check instead of here.
        return shop.products().first();
    }
    // An ASSERT ends only this helper, not the test that called it, hence the
    // ASSERT_NO_FATAL_FAILURE around each call.
    void composeGuest() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        passTheLockSetUp();
    }
    // Opens the page and returns its controller once loading has ended in a product or in the gone
    // state. A timeout is a non-fatal failure and returns what the last look found, possibly null
    // or without detail, so callers check before they read on.
    ShopProductController* openProduct(const peer::ShopPeer::Product& p) {
        openRoute(RouteId::shopProduct, {{QStringLiteral("merchantid"), p.merchantid}, {QStringLiteral("productid"), p.productid}});
        ShopProductController* c = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            c = tryFind<ShopProductController>();
            // The productid test keeps a controller of another product from ending the wait, and
            // asking for gone or detail keeps an idle state with neither from doing so.
            return c && c->args().productid == p.productid && !c->state().get().loading &&
                   (c->state().get().gone || c->state().get().detail);
        }, 15000));
        return c;
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            for (const int width : {800, 1200}) {
                window->resize(width, 900);
                // A new skin or size leaves layout and paint events queued; a few turns of the
                // loop handle them before the grab.
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                window->grab().save(test::shotPath(QStringLiteral("%1-%2-%3").arg(name, dark ? "dark" : "light").arg(width)));
            }
        }
        // The loop ends on the dark skin, so the light one is put back for the steps that follow
        // the pictures.
        themes.updateTheme(Skins::light);
    }
};

TEST_F(ShopProductWiringTest, AGuestSeesTheProductGetsAQuoteForTwoAndAddsToTheDeviceCart) {
    ASSERT_NO_FATAL_FAILURE(composeGuest());
    ASSERT_FALSE(HasFatalFailure());
    const peer::ShopPeer::Product& p = oneSku();
    ShopProductController* c = openProduct(p);
    ASSERT_TRUE(c && c->state().get().detail);
    EXPECT_EQ(c->state().get().detail->title, p.title.en);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_title")), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_product_store")), nullptr);
    EXPECT_TRUE(c->inStep()) << "the server's location is adopted";

    // The count of 0 before the change is what lets the 1 further down be put down to the new
    // quantity.
    EXPECT_EQ(shop.posts(QStringLiteral("/shop/product/quote")), 0) << "a plain pick of one is not quoted";
    auto* qty = shown<QComboBox>(QStringLiteral("shop_product_qty"));
    ASSERT_NE(qty, nullptr);
    qty->setCurrentText(QStringLiteral("2"));
    // setCurrentText() does not emit textActivated, which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    Q_EMIT qty->textActivated(QStringLiteral("2"));
    ASSERT_TRUE(test::spinUntil([&] { return !c->pick().get().quoteKey.isEmpty(); }, 10000));
    EXPECT_EQ(shop.posts(QStringLiteral("/shop/product/quote")), 1);
    // Prices are strings of digits: a SKU at "350" must show "700" for two.
    EXPECT_EQ(c->barPrice(), QString::number(p.skus.first().price.toLongLong() * 2));
    shot(QStringLiteral("shop-product"));

    // Looked up only after shot(), which changes skins and may have widgets drawn anew.
    auto* add = enabled<QPushButton>(QStringLiteral("shop_product_add_cart"));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_TRUE(test::spinUntil([] {
        const Json cart = KvBox::defaultBox().value(QStringLiteral("shop_guest_cart"));
        return cart.is_array() && cart.size() == 1;
    }));
    const Json line = KvBox::defaultBox().value(QStringLiteral("shop_guest_cart"))[0];
    EXPECT_EQ(line["p"], toStd(p.productid));
    // The quantity is stored as a string, and "2" shows that the pick, not the default of one,
    // reached the cart.
    EXPECT_EQ(line["qty"], "2");
    EXPECT_EQ(line["s"], toStd(p.skus.first().skuid));
}

TEST_F(ShopProductWiringTest, AGoneProductShowsItsGoneState) {
    ASSERT_NO_FATAL_FAILURE(composeGuest());
    ASSERT_FALSE(HasFatalFailure());
    const peer::ShopPeer::Product& p = oneSku();
    // Has to come before the route is opened, so that the page's first load already meets the gone
    // product.
    shop.makeGone(p.merchantid, p.productid);
    ShopProductController* c = openProduct(p);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->state().get().gone);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_product_gone")), nullptr);
    EXPECT_NE(shown<QPushButton>(QStringLiteral("shop_product_gone_back")), nullptr);
    // Checked once the gone state is on screen, with a short wait, since a bar that rightly stays
    // away cannot end the wait early.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_product_buy_bar"), 200), nullptr);
}

TEST_F(ShopProductWiringTest, SignedInTheAddButtonPutsTheProductIntoTheAccountsCart) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kProductSn)));
    ASSERT_FALSE(HasFatalFailure());
    const peer::ShopPeer::Product& p = oneSku();
    ShopProductController* c = openProduct(p);
    ASSERT_TRUE(c && c->state().get().detail);
    auto* add = enabled<QPushButton>(QStringLiteral("shop_product_add_cart"));
    ASSERT_NE(add, nullptr);
    add->click();
    // Polls the peer's own cart, so the test passes only when the request has arrived under this
    // account.
    ASSERT_TRUE(test::spinUntil([&] { return shop.cart.linesOf(QString::fromLatin1(kProductSn)).size() == 1; }));
    EXPECT_EQ(toQString(shop.cart.linesOf(QString::fromLatin1(kProductSn)).first().line.value("productid", "")), p.productid);
    EXPECT_FALSE(KvBox::defaultBox().value(QStringLiteral("shop_guest_cart")).is_array()) << "the device cart stays empty";
}

}  // namespace
}  // namespace zk
