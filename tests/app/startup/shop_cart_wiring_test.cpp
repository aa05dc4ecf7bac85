// The server cart as the app reaches it, against the test peer's cart: an add
// past a SKU's stock takes what is left and the app says so; the same pick adds
// to its line; set and remove; a guest's device lines priced without an
// account; a full account cart refuses another line.
#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/cart/shop_cart_add.h"
#include "services/shop/cart/shop_cart_add_flow.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Exercises the add flow and the cart API against the peer's cart without opening a page.
// pickWhere chooses a product, reqOf turns it into a request, and to() hands the flow the composed
// app's services and a sink that keeps its messages in said. The app has to be composed before
// to() is called, since to() looks those services up in the registry.
constexpr const char* kCartSn = "1001";

class ShopCartWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kCartSn)); }

    // A product of one SKU with few pieces left, and one plentiful.
    struct Pick {
        QString merchantid, productid, skuid;
        qint64 left = -1;
    };
    // Takes the first single-SKU product that fits: with low, one whose left is stated; otherwise
    // one whose stock is "in", and then left stays -1. If none fits, the Pick comes back with an
    // empty productid.
    Pick pickWhere(bool low) const {
        for (const peer::ShopPeer::Product& p : shop.products()) {
            if (p.skus.size() != 1) continue;
            const peer::ShopPeer::Sku& k = p.skus.first();
            if (low ? k.left.isEmpty() : (k.stock != QLatin1String("in"))) continue;
            return {p.merchantid, p.productid, k.skuid, low ? k.left.toLongLong() : -1};
        }
        return {};
    }
    static ShopCartAddReq reqOf(const Pick& p, qint64 qty) {
        ShopCartAddReq r;
        r.merchantid = p.merchantid;
        r.productid = p.productid;
        r.skuid = p.skuid;
        r.qty = QString::number(qty);
        return r;
    }
    ShopCartAddTo to() {
        ShopServices& s = find<ShopServices>();
        ShopCartAddTo t;
        t.signedIn = [] { return true; };
        t.api = &s.cartApi();
        t.count = &s.cartCount();
        // The sink writes to the fixture, so the returned value must not be used after the test
        // object is gone.
        t.say = [this](const QString& text, MessageType) { said << text; };
        return t;
    }
    QStringList said;
};

TEST_F(ShopCartWiringTest, AddsPastStockSumsTheSamePickSetsAndRemoves) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kCartSn)));
    ShopServices& services = find<ShopServices>();
    const Pick low = pickWhere(true), plenty = pickWhere(false);
    ASSERT_FALSE(low.productid.isEmpty());
    ASSERT_FALSE(plenty.productid.isEmpty());

    // With 3 left this asks for 8: the peer takes 3, and the message names 3, not the quantity
    // asked for.
    const auto added = test::await(shopCartAdd(reqOf(low, low.left + 5), to()));
    EXPECT_EQ(added.state, ShopCartAddState::added);
    EXPECT_EQ(added.count, 1);
    EXPECT_EQ(said.last(), tr(QStringLiteral("shopc_added_adjusted"), {{QStringLiteral("n"), QString::number(low.left)}}));
    EXPECT_EQ(services.cartCount().count(), 1);

    test::await(shopCartAdd(reqOf(plenty, 2), to()));
    // 2 and then 3 of one pick must end as one line of 5, beside the line of the low product.
    const auto again = test::await(shopCartAdd(reqOf(plenty, 3), to()));
    ASSERT_EQ(again.state, ShopCartAddState::added);
    EXPECT_EQ(said.last(), tr(QStringLiteral("shopc_added")));
    const ShopCartList list = test::await(services.cartApi().list());
    ASSERT_EQ(list.items().size(), 2) << "the same pick adds to its line";
    const ShopCartItem first = list.items().first();
    EXPECT_EQ(first.itemid, again.itemid) << "newest first";
    EXPECT_EQ(first.qty, "5");
    ASSERT_TRUE(first.card);
    EXPECT_EQ(first.card->productid, plenty.productid);

    // The call replaces the quantity, so 5 becomes 1 and not 6, and the false unticks the line.
    test::await(services.cartApi().set(again.itemid, QStringLiteral("1"), false));
    const ShopCartItem edited = test::await(services.cartApi().list()).items().first();
    EXPECT_EQ(edited.qty, "1");
    EXPECT_FALSE(edited.checked);
    test::await(services.cartApi().remove({again.itemid, added.itemid}));
    EXPECT_TRUE(test::await(services.cartApi().list()).items().isEmpty());
}

TEST_F(ShopCartWiringTest, AGuestListIsPricedAndAFullCartRefusesAnotherLine) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kCartSn)));
    ShopServices& services = find<ShopServices>();
    const Pick plenty = pickWhere(false);
    ShopGuestCartLine line;
    // The peer must give this id back as itemid, so the priced answer can be matched to the device
    // line.
    line.id = QStringLiteral("g1700000000000001");
    line.merchantid = plenty.merchantid;
    line.productid = plenty.productid;
    line.skuid = plenty.skuid;
    line.qty = QStringLiteral("3");
    const ShopCartList priced = test::await(services.cartApi().list(QList<ShopGuestCartLine>{line}));
    ASSERT_EQ(priced.items().size(), 1);
    EXPECT_EQ(priced.items().first().itemid, line.id);
    ASSERT_TRUE(priced.items().first().quote);
    EXPECT_TRUE(shop.cart.linesOf(QString::fromLatin1(kCartSn)).isEmpty()) << "a guest list keeps nothing";

    // A reference into the peer's cart, expected empty by the check above, so the loop fills it to
    // exactly kMaxLines. Writing there directly goes round the add call and its limit.
    QList<peer::ShopMergePeer::CartItem>& held = shop.cart.linesOf(QString::fromLatin1(kCartSn));
    for (int i = 0; i < peer::ShopCartPeer::kMaxLines; ++i)
        held.append({QString::number(5000 + i), Json{{"merchantid", "1"}, {"productid", std::to_string(i)}, {"qty", "1"}}});
    EXPECT_EQ(test::await(shopCartAdd(reqOf(plenty, 1), to())).state, ShopCartAddState::failed);
    // An unchanged size shows that the refused add neither added a line nor pushed an old one out.
    EXPECT_EQ(held.size(), peer::ShopCartPeer::kMaxLines);
}

}  // namespace
}  // namespace zk
