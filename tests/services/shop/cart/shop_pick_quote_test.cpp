// The pick rules over the demo products that have options, a combo and inputs,
// priced by the peer's quotes through the quoter on manual time: a fresh pick
// is valid where the product allows it, sends what the peer prices, and the
// newest of overlapping requests is the one delivered.
#include "services/shop/kit/shop_peer_fixture.h"

#include "core/translator.h"
#include "services/shop/cart/shop_cart_add_flow.h"
#include "services/shop/cart/shop_pick_text.h"
#include "services/shop/cart/shop_pick_rules.h"

namespace zk::test {

// Runs the pick rules and the quoter against the demo shop peer of the base fixture. A test
// fetches a product, builds a default or edited pick from it, packs that into an add request and
// hands it to the quoter. The quote goes out when manual time is advanced, and its answer arrives
// while events are spun, so both steps have to follow a request. Expected prices are summed from
// the SKU and its add-ons, and the bodies the peer records show what was sent and how often.
class ShopPickQuoteTest : public ShopPeerFixture {
protected:
    ShopProductDetail detailOf(const QString& productid) {
        return await(api.productDetail(peer::ShopQuotePeer::merchant(), productid, QStringLiteral("1"), std::nullopt));
    }
    // The SKU goes into the picks as well as the request, because the option groups on offer can
    // depend on it, as with the cake's last size.
    static ShopCartAddReq requestOf(const ShopProductDetail& d, const QString& skuid, const ShopPickState& pick,
                                    const QString& qty) {
        ShopCartAddReq req;
        req.merchantid = d.merchantid;
        req.locationid = QStringLiteral("1");
        req.productid = d.productid;
        req.skuid = skuid;
        req.qty = qty;
        req.picks = shopPicksJson(d, skuid, pick);
        return req;
    }
    // Gives -1 for an unknown SKU, so a wrong id shows up as a wrong expected price.
    static qint64 skuPrice(const ShopProductDetail& d, const QString& skuid) {
        for (const Json& sku : d.skus)
            if (QString::fromStdString(sku.value("skuid", "")) == skuid) return shopPickUnitPrice(sku).toLongLong();
        return -1;
    }

    QList<QPair<QString, std::optional<ShopPriceBreakdown>>> delivered;
    ShopPickQuoter quoter{&api, time.source(), [this](const QString& key, const std::optional<ShopPriceBreakdown>& price) {
                              delivered.append({key, price});
                          }};
};

TEST_F(ShopPickQuoteTest, TheSetMealPicksItsDefaultsAndIsPricedWithItsAddOns) {
    const ShopProductDetail d = detailOf(shop.quotes.withCombo());
    ASSERT_FALSE(d.optgroups.isEmpty());
    ASSERT_TRUE(d.combo);
    const std::optional<Json> sku = shopPickSku(d, shopFirstInStockPick(d));
    ASSERT_TRUE(sku);
    const QString skuid = shopPickSkuId(d, shopFirstInStockPick(d)).value_or("0");
    EXPECT_TRUE(shopPickOrderable(d, sku));

    ShopPickState pick = shopPickInitial(d, skuid);
    EXPECT_TRUE(shopPickErrors(d, skuid, pick, QDate(2026, 3, 10)).isEmpty()) << "the defaults make a valid pick";
    // The key joins group and option: option 121 of group 12, the group an error later names as
    // og:12.
    ShopPickState::setCount(pick.options, "12:121", 2);  // two extra shots
    // The spaces are deliberate: the request must carry the value trimmed.
    pick.inputs.insert("41", "  Aminah  ");
    const ShopCartAddReq req = requestOf(d, skuid, pick, "2");
    const Json& combo = req.picks["combo"];
    ASSERT_EQ(combo.size(), 1u);
    EXPECT_EQ(combo[0]["options"], (Json::array({Json{{"optid", "311"}, {"n", 1}}}))) << "the drink keeps its default ice";
    EXPECT_EQ(req.picks["inputs"], (Json::array({Json{{"inid", "41"}, {"value", "Aminah"}}})));

    quoter.request(req);
    time.advance(300);
    ASSERT_TRUE(spinUntil([&] { return !delivered.isEmpty(); }));
    ASSERT_TRUE(delivered[0].second);
    EXPECT_EQ(delivered[0].first, req.key());
    // Each extra shot adds 150, so two add 300 to the unit, and the quantity then doubles it: a
    // SKU of 1000 would give (1000 + 300) * 2 = 2600.
    const qint64 unit = skuPrice(d, skuid) + 2 * 150;  // less sugar and the first drink add nothing
    EXPECT_EQ(delivered[0].second->line, QString::number(unit * 2));
    EXPECT_EQ(delivered[0].second->currency, d.currency);
    Json sentBody = shop.quotes.bodies.last();
    // The sent body has a platform field that quoteJson() does not, so it is removed from this
    // copy before comparing.
    sentBody.erase("platform");
    EXPECT_EQ(sentBody, req.quoteJson());

    // A third shot of one add-on is too many, and sugar is one choice.
    ShopPickState::setCount(pick.options, "12:121", 3);
    // Adds a choice without clearing the default one, so group 11 holds two where one is allowed.
    // Group 12 breaks another rule, the limit of 2 for a single option, and gets its own message.
    ShopPickState::setCount(pick.options, "11:112", 1);
    const ShopPickErrors errors = shopPickErrors(d, skuid, pick, QDate(2026, 3, 10));
    EXPECT_EQ(errors.keys(), (QStringList{"og:11", "og:12"}));
    EXPECT_EQ(errors.value("og:11"), tr("shopc_pick_max_items", {{"n", "1"}}));
    EXPECT_EQ(errors.value("og:12"), tr("shopc_pick_each_max", {{"n", "2"}}));
}

TEST_F(ShopPickQuoteTest, TheCakeAsksForItsInputsAndWrapsOnlyItsLastSize) {
    const ShopProductDetail d = detailOf(shop.quotes.withInputs());
    const peer::ShopPeer::Product* p = shop.product(peer::ShopQuotePeer::merchant(), shop.quotes.withInputs());
    ASSERT_TRUE(p);
    const QString first = p->skus.first().skuid, last = p->skus.last().skuid;
    EXPECT_TRUE(shopPickGroups(d, first).isEmpty());
    EXPECT_EQ(shopPickGroups(d, last).size(), 1);

    ShopPickState pick = shopPickInitial(d, last);
    // A fixed day keeps the date limit independent of when the test runs: 14 days on is 24 March,
    // so 25 March is refused.
    const QDate today(2026, 3, 10);
    // Both inputs start empty and are required; the wrap group raises no error, so it may be left
    // unpicked.
    EXPECT_EQ(shopPickErrors(d, last, pick, today).keys(), (QStringList{"in:42", "in:43"}));
    pick.inputs = {{"42", "12"}, {"43", "2026-03-24"}};
    ShopPickState::setCount(pick.options, "13:131", 1);
    EXPECT_TRUE(shopPickErrors(d, last, pick, today).isEmpty());
    pick.inputs["43"] = "2026-03-25";
    EXPECT_EQ(shopPickErrors(d, last, pick, today).value("in:43"), tr("shopc_pick_bad_date")) << "14 days at most";

    // Overlapping requests: only the newest is priced and delivered.
    pick.inputs["43"] = "2026-03-12";
    quoter.request(requestOf(d, last, pick, "1"));
    // The second request comes 100 ms into the first one's wait and restarts it, so the first is
    // never sent and the peer records one body.
    time.advance(100);
    const ShopCartAddReq newest = requestOf(d, last, pick, "3");
    quoter.request(newest);
    time.advance(300);
    ASSERT_TRUE(spinUntil([&] { return !delivered.isEmpty(); }));
    EXPECT_EQ(shop.quotes.bodies.size(), 1);
    EXPECT_EQ(delivered.last().first, newest.key());
    EXPECT_EQ(delivered.last().second->line, QString::number((skuPrice(d, last) + 300) * 3));

    // A pick the server does not know is no price.
    ShopCartAddReq bad = newest;
    // Written straight into the request, past the pick rules, so it is the peer that refuses it.
    bad.picks["options"] = Json::array({Json{{"optid", "999"}, {"n", 1}}});
    quoter.request(bad);
    time.advance(300);
    ASSERT_TRUE(spinUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered.last().second, std::nullopt);
}

}  // namespace zk::test
