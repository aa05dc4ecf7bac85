// The cart page "/shop/cart" as the app puts it together, against the test
// peer's cart: a guest's device lines merged at sign-in show with the note of
// the skipped one, ticks across two stores reach the server, a quantity past
// the stock shows what the server kept, and a removal undone puts the line
// back. Pictures of the page go to ZK_TEST_SHOTS when it is set.
#include "core/kv_box.h"
#include "core/registry.h"
#include "features/shop/cart/shop_cart_controller.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QCheckBox>
#include <QDateTime>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Runs the cart page inside the composed app and checks its edits from several sides: the
// controller's state, the widgets in the window and the lines the test peer holds for this
// account. The tests prepare the peer or the device cart first and open the route last, because
// the page loads what is there at that moment. After an edit a test spins until the peer or the
// controller shows the result, and then makes the next one.
constexpr const char* kCartPageSn = "1001";

class ShopCartPageWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kCartPageSn)); }

    // Single-SKU products of two stores, the first with few pieces left.
    QList<const peer::ShopPeer::Product*> twoStores() const {
        QList<const peer::ShopPeer::Product*> out;
        // Gives up to three products, no two of one store. The pointers go into the peer's own
        // product list, so that list must stay unchanged while a test uses them.
        for (const peer::ShopPeer::Product& p : shop.products()) {
            if (p.skus.size() != 1 || p.skus.first().stock == QLatin1String("out")) continue;
            // The first pick must have a stated count, since the quantity test adds 10 to it;
            // later picks may leave it empty.
            if (out.isEmpty() && p.skus.first().left.isEmpty()) continue;
            if (!out.isEmpty() && std::any_of(out.begin(), out.end(), [&](auto* o) { return o->merchantid == p.merchantid; }))
                continue;
            out << &p;
            if (out.size() == 3) break;
        }
        return out;
    }
    // The guest's device cart: one line of each product, newest first.
    void seedGuest(const QList<const peer::ShopPeer::Product*>& products) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Json cart = Json::array();
        for (int i = 0; i < products.size(); ++i) {
            const peer::ShopPeer::Product& p = *products[i];
            // The lines share one timestamp, so the suffix keeps their ids apart: at 1700000000000
            // the third line (i = 2) becomes g1700000000000102.
            cart.push_back(Json{{"id", "g" + std::to_string(now) + std::to_string(100 + i)}, {"m", toStd(p.merchantid)},
                                {"l", "0"}, {"p", toStd(p.productid)}, {"s", toStd(p.skus.first().skuid)}, {"qty", "1"},
                                {"at", now}});
        }
        // Has to be stored before the sign-in, whose merge takes these lines to the account.
        KvBox::defaultBox().put(QStringLiteral("shop_guest_cart"), cart);
    }
    ShopCartController* openCart() {
        openRoute(RouteId::shopCart);
        ShopCartController* c = nullptr;
        // The controller is looked up afresh on each turn, as it may not exist until the page is
        // built. A timeout does not end the test, so callers check for null.
        EXPECT_TRUE(test::spinUntil([&] {
            c = tryFind<ShopCartController>();
            return c && c->state().get().cart && !c->state().get().loading;
        }, 15000));
        return c;
    }
    // Waits until the page shows what the server holds after an edit.
    [[nodiscard]] bool settled(ShopCartController* c, const std::function<bool()>& done) {
        // An idle page alone proves little, as the edit may not have begun to load, so done()
        // names the result to wait for.
        return test::spinUntil([&] { return !c->state().get().loading && done(); }, 10000);
    }
    QList<peer::ShopMergePeer::CartItem>& held() { return shop.cart.linesOf(QString::fromLatin1(kCartPageSn)); }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        Themes& themes = find<Themes>();
        for (const bool dark : {false, true}) {
            themes.updateTheme(dark ? Skins::dark : Skins::light);
            window->resize(800, 900);
            // Lets the theme change and the resize reach the widgets before the picture is taken;
            // the name shop-cart gives shop-cart-light and shop-cart-dark.
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            window->grab().save(test::shotPath(QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light")));
        }
        themes.updateTheme(Skins::light);
    }
};

TEST_F(ShopCartPageWiringTest, MergedGuestLinesShowTicksCrossStoresAClampedQuantityAndAnUndoneRemoval) {
    const QList<const peer::ShopPeer::Product*> products = twoStores();
    ASSERT_EQ(products.size(), 3);
    seedGuest(products);
    // Set before the sign-in so the merge leaves the third product out: 3 device lines give 2 cart
    // lines and a skipped count of 1.
    shop.merges.skipCartProducts = {products[2]->productid};
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kCartPageSn)));
    // The merge may still be running when the sign-in returns; opening the page earlier could load
    // a cart without the guest's lines.
    ASSERT_TRUE(test::spinUntil([&] { return !find<ShopServices>().guestData().pendingFor(QString::fromLatin1(kCartPageSn)); },
                                15000));
    ShopCartController* c = openCart();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->all().size(), 2) << "the two lines the merge brought";
    ASSERT_EQ(c->state().get().cart->groups.size(), 2) << "one group per store";
    EXPECT_EQ(c->state().get().skipped, 1);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_merge_skipped")), nullptr);
    const QString low = c->all().first().card->productid == products[0]->productid ? c->all().first().itemid
                                                                                      : c->all().last().itemid;
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_row_") + low), nullptr);
    shot(QStringLiteral("shop-cart"));

    // Untick everything from the bottom bar: both stores' lines on the server.
    QCheckBox* all = enabled<QCheckBox>(QStringLiteral("shop_cart_all"));
    ASSERT_NE(all, nullptr);
    all->click();
    ASSERT_TRUE(test::spinUntil([&] {
        // A line without the field counts as ticked here, so the wait needs an explicit false on
        // both lines; the check after checkAll uses the opposite default and needs an explicit
        // true.
        return std::all_of(held().begin(), held().end(), [](const auto& i) { return !i.line.value("checked", true); });
    }));
    EXPECT_TRUE(c->selected().isEmpty()) << "nothing ticked, nothing to check out";
    c->checkAll(true);
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(held().begin(), held().end(), [](const auto& i) { return i.line.value("checked", false); });
    }));

    // More than the stock: the entered quantity at once, then what the server kept.
    const QString left = products[0]->skus.first().left;
    // With 3 pieces left this asks for 13, and the wait below ends when the line is back at 3.
    c->setQty(low, QString::number(left.toLongLong() + 10));
    ASSERT_TRUE(settled(c, [&] {
        for (const ShopCartItem& i : c->all())
            if (i.itemid == low) return i.qty == left;
        return false;
    })) << "clamped to " << left.toStdString();

    // Remove a line and take it back.
    c->removeLines({low});
    // Waits for the removal to reach the peer, so the undo has to restore the line there and not
    // just on the page.
    ASSERT_TRUE(test::spinUntil([&] { return held().size() == 1; }));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_undo_bar")), nullptr);
    shot(QStringLiteral("shop-cart-undo"));
    c->undo();
    ASSERT_TRUE(settled(c, [&] { return c->all().size() == 2 && held().size() == 2; }));
    bool back = false;
    for (const ShopCartItem& i : c->all()) back = back || (i.card && i.card->productid == products[0]->productid && i.qty == left);
    EXPECT_TRUE(back) << "the same product and quantity, as a new line";
}

TEST_F(ShopCartPageWiringTest, InvalidLinesAndPriceMovesShowOnTheirRows) {
    const QList<const peer::ShopPeer::Product*> products = twoStores();
    ASSERT_EQ(products.size(), 3);
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kCartPageSn)));
    ShopServices& services = find<ShopServices>();
    for (const auto* p : products) {
        ShopCartAddCall add;
        add.merchantid = p->merchantid;
        add.productid = p->productid;
        add.skuid = p->skus.first().skuid;
        add.qty = QStringLiteral("1");
        test::await(services.cartApi().add(add));
    }
    ASSERT_EQ(held().size(), 3);
    shop.cart.invalid.insert(held()[0].itemid, QStringLiteral("sold_out"));
    // Of three lines added in turn, the middle one is products[1] whether new lines go first or
    // last, so the price moved below belongs to this row.
    const QString moved = held()[1].itemid;
    const peer::ShopPeer::Product& m = *products[1];
    // The new price is keyed by product and SKU joined with a colon; a price of 1200 becomes 1350.
    // It is set before the page opens, so the first load sees it.
    shop.cart.priceNow.insert(m.productid + QLatin1Char(':') + m.skus.first().skuid,
                              QString::number(m.skus.first().price.toLongLong() + 150));
    ShopCartController* c = openCart();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_invalid_") + held()[0].itemid), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_clear_invalid")), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_move_") + moved), nullptr);
    EXPECT_EQ(c->selected().size(), 2) << "the invalid line is never selected";
    shot(QStringLiteral("shop-cart-invalid"));
}

TEST_F(ShopCartPageWiringTest, ANewAccountOfTheDemoFindsTwoStoresInItsCart) {
    shop.cart.demoForNew = true;
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kCartPageSn)));
    ShopCartController* c = openCart();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->state().get().cart->groups.size(), 2);
    EXPECT_EQ(c->selectedIds().size(), 2);
    c->removeLines(c->selectedIds());
    // The peer must be empty before the reload, or lines still held would come back and look like
    // a second seeding.
    ASSERT_TRUE(test::spinUntil([&] { return held().isEmpty(); }));
    c->reload();
    ASSERT_TRUE(settled(c, [&] { return c->all().isEmpty(); })) << "seeded once, not again";
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_cart_empty")), nullptr);
}

}  // namespace
}  // namespace zk
