// A pick of the demo set meal as the app reaches the peer: the detail's options,
// combo and input through the app's browse client, a fresh pick with one
// add-on quoted on manual time (only the newest of two requests), then put in
// the account's cart with its picks, the same pick again adding to its line.
#include "core/translator.h"
#include "models/shop/cart/shop_cart_add.h"
#include "services/shop/cart/shop_cart_add_flow.h"
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/cart/shop_pick_rules.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kPickSn = "1001";

class ShopPickQuoteWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kPickSn)); }

    ShopCartAddTo to() {
        ShopServices& s = find<ShopServices>();
        ShopCartAddTo t;
        t.signedIn = [] { return true; };
        t.api = &s.cartApi();
        t.count = &s.cartCount();
        t.say = [this](const QString& text, MessageType) { said << text; };
        return t;
    }
    QStringList said;
};

TEST_F(ShopPickQuoteWiringTest, TheSetMealIsQuotedWithItsAddOnAndGoesToTheCartWithItsPicks) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kPickSn)));
    ShopServices& services = find<ShopServices>();
    const QString merchantid = peer::ShopQuotePeer::merchant(), productid = shop.quotes.withCombo();
    const ShopProductDetail d = test::await(services.browse().productDetail(merchantid, productid, {}, std::nullopt));
    ASSERT_EQ(d.productid, productid);
    const ShopSpecPick spec = shopFirstInStockPick(d);
    const QString skuid = shopPickSkuId(d, spec).value_or(QStringLiteral("0"));
    const std::optional<Json> sku = shopPickSku(d, spec);
    ASSERT_TRUE(sku);
    ASSERT_TRUE(shopPickOrderable(d, sku));

    ShopPickState pick = shopPickInitial(d, skuid);
    ShopPickState::setCount(pick.options, QStringLiteral("12:122"), 1);  // oat milk
    ASSERT_TRUE(shopPickErrors(d, skuid, pick).isEmpty());
    ShopCartAddReq req;
    req.merchantid = merchantid;
    req.productid = productid;
    req.skuid = skuid;
    req.picks = shopPicksJson(d, skuid, pick);
    req.qty = QStringLiteral("3");

    test::ManualTime time;
    QList<QPair<QString, std::optional<ShopPriceBreakdown>>> quotes;
    ShopPickQuoter quoter(&services.browse(), time.source(),
                          [&](const QString& key, const std::optional<ShopPriceBreakdown>& price) { quotes.append({key, price}); });
    ShopCartAddReq older = req;
    older.qty = QStringLiteral("1");
    quoter.request(older);
    time.advance(200);
    quoter.request(req);
    time.advance(300);
    ASSERT_TRUE(test::spinUntil([&] { return !quotes.isEmpty(); }));
    EXPECT_EQ(shop.quotes.bodies.size(), 1) << "the older request was never sent";
    ASSERT_TRUE(quotes[0].second);
    EXPECT_EQ(quotes[0].first, req.key());
    EXPECT_EQ(quotes[0].second->line, QString::number((shopPickUnitPrice(sku).toLongLong() + 200) * 3));
    EXPECT_EQ(quotes[0].second->currency, "MYR");

    const ShopCartAddResult added = test::await(shopCartAdd(req, to()));
    ASSERT_EQ(added.state, ShopCartAddState::added);
    EXPECT_EQ(said.last(), tr(QStringLiteral("shopc_added")));
    const ShopCartAddResult second = test::await(shopCartAdd(req, to()));
    EXPECT_EQ(second.itemid, added.itemid) << "the same pick adds to its line";
    const ShopCartList list = test::await(services.cartApi().list());
    ASSERT_EQ(list.items().size(), 1);
    EXPECT_EQ(list.items().first().ref.value("picks", Json()), req.picks);
    // The cart prices the line with its add-on, as the quote did (two adds of three).
    ASSERT_TRUE(list.items().first().quote && list.items().first().quote->line);
    EXPECT_EQ(list.items().first().quote->line->amount, QString::number((shopPickUnitPrice(sku).toLongLong() + 200) * 6));
}

}  // namespace
}  // namespace zk
