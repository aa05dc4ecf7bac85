/*
 * Feeds JSON replies to the cart and checkout readers and checks what they keep, default or drop.
 * A cart reply becomes a ShopCartList whose groups hold the lines; a checkout reply becomes stores
 * with pay options, lines and warnings, which changedLines() joins by item id. A result can be
 * given its preview afterwards through withPreview(). Each test builds its own JSON, so they share
 * no state and can run in any order.
 */
#include "models/shop/common/shop_cart.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopCartTest, CartCountsAndLines) {
    // No "count" is given, so it comes from the items: the empty map and the stray text make 2.
    const Json twoLines = {{"groups", {{{"merchantid", 7}, {"items", {Json::object(), "x"}}}}}};
    const ShopCartList counted = ShopCartList::fromJson(twoLines);
    EXPECT_EQ(counted.count, 2);
    EXPECT_EQ(counted.max, 200);
    // The numeric merchant id reads as text and the missing location as 0, which gives "7:0".
    EXPECT_EQ(counted.groups[0].key(), "7:0");
    Json zero = twoLines;
    // A count of 0 that was sent must stay 0; falling back to the number of lines here would give
    // 2.
    zero["count"] = 0;
    EXPECT_EQ(ShopCartList::fromJson(zero).count, 0);
    EXPECT_EQ(ShopCartList::fromJson(nullptr).items().size(), 0);

    // An empty map shows a line's defaults: quantity "1", ticked, unit "piece", and no card or
    // sections.
    const ShopCartItem plain = counted.items()[0];
    EXPECT_EQ(plain.qty, "1");
    EXPECT_TRUE(plain.checked);
    EXPECT_FALSE(plain.card);
    EXPECT_FALSE(plain.sections);
    EXPECT_EQ(plain.qtyRule.unit, "piece");
    EXPECT_FALSE(ShopCartItem::fromJson(Json{{"checked", false}}).checked);
    // A missing "checked" means ticked, but a text, even "true", reads as not ticked.
    EXPECT_FALSE(ShopCartItem::fromJson(Json{{"checked", "false"}}).checked);
    EXPECT_FALSE(ShopCartItem::fromJson(Json{{"checked", "true"}}).checked);

    const ShopCartItem line = ShopCartItem::fromJson(
        Json{{"picks_view", {"Red", nullptr, "", "XL"}}, {"sections", {12, "word", "0012"}}, {"ref", "x"}});
    // Null and empty names are skipped before joining, so no separator is left without a name
    // beside it.
    EXPECT_EQ(line.picksView, QString::fromUtf8("Red \u00b7 XL"));
    // The number 12 becomes text, "word" is dropped, and "0012" keeps its zeros because sections
    // are texts, not numbers.
    EXPECT_EQ(*line.sections, (QStringList{"12", "0012"}));
    EXPECT_TRUE(line.ref.is_object());
    // A single text is not a list, so it leaves the sections unset instead of becoming a list of
    // one.
    EXPECT_FALSE(ShopCartItem::fromJson(Json{{"sections", "12"}}).sections);
    EXPECT_EQ(ShopCartItem::fromJson(Json{{"picks_view", 5}}).picksView, "5");

    const ShopCartItem changed = line.copyWith(false, QString("2.5"));
    EXPECT_FALSE(changed.checked);
    EXPECT_EQ(changed.qty, "2.5");
    EXPECT_EQ(changed.picksView, line.picksView);
}

TEST(ShopCartTest, PriceMoves) {
    const Json quote = {{"currency", "USD"}, {"unit", 1000}};
    // Bare prices take the quote's currency: 1200 and "1000" in USD with 2 decimals are 12.00 and
    // 10.00, a fall, so the move is negative.
    const ShopCartItem fell =
        ShopCartItem::fromJson(Json{{"quote", quote}, {"price_changed", {{"from", 1200}, {"to", "1000"}}}});
    ASSERT_TRUE(fell.priceFrom && fell.priceTo);
    EXPECT_EQ(fell.priceFrom->fiat, "USD");
    EXPECT_EQ(fell.priceFrom->decimals, 2);
    EXPECT_EQ(fell.priceTo->amount, "1000");
    EXPECT_LT(fell.priceMove(), 0);
    // Without a quote the two bare prices can still be compared with each other.
    const ShopCartItem rose = ShopCartItem::fromJson(Json{{"price_changed", {{"from", 1}, {"to", 2}}}});
    EXPECT_GT(rose.priceMove(), 0);
    const ShopCartItem none = ShopCartItem::fromJson(Json{{"quote", quote}, {"price_changed", Json::object()}});
    EXPECT_FALSE(none.priceFrom);
    EXPECT_EQ(none.priceMove(), 0);
    // MYR and PTS are different units, so there is no move although 9 is more than 1.
    const ShopCartItem units = ShopCartItem::fromJson(
        Json{{"price_changed",
              {{"from", {{"fiat", "MYR"}, {"amount", "1"}}}, {"to", {{"asset", "PTS"}, {"amount", "9"}}}}}});
    EXPECT_EQ(units.priceMove(), 0);
    // "1.5" is no whole amount, so there is nothing to compare and the move is 0.
    const ShopCartItem odd = ShopCartItem::fromJson(Json{{"price_changed", {{"from", "1.5"}, {"to", 9}}}});
    EXPECT_EQ(odd.priceMove(), 0);
}

TEST(ShopCartTest, CheckoutStoresAndPayOptions) {
    const ShopCheckoutStore s =
        ShopCheckoutStore::fromJson(Json{{"merchantid", "7"},
                                         {"locationid", ""},
                                         {"local", {{"distance_m", "1200"}}},
                                         {"method", 1},
                                         {"pay_options",
                                          {{{"method", 4}, {"no_escrow", false}},
                                           {{"method", 1}, {"pmid", "a"}},
                                           {{"method", 1}, {"pmid", "b"}, {"no_escrow", true}}}}});
    EXPECT_EQ(s.key(), "7:0");
    EXPECT_EQ(s.distanceM, 1200);
    EXPECT_FALSE(s.inRange);
    // Method 4 counts as without escrow even where the reply says false. For method 1 the flag
    // decides, and a missing flag means escrow.
    EXPECT_TRUE(s.payOptions[0].noEscrow);
    EXPECT_FALSE(s.payOptions[1].noEscrow);
    EXPECT_TRUE(s.payOptions[2].noEscrow);
    // Without a pmid the first option of the store's method is picked, here "a". A pmid must match
    // exactly: "zzz" selects nothing and does not fall back to "a".
    EXPECT_EQ(s.selected()->pmid, "a");
    ShopCheckoutStore chosen = s;
    chosen.pmid = "b";
    EXPECT_EQ(chosen.selected()->pmid, "b");
    chosen.pmid = "zzz";
    EXPECT_FALSE(chosen.selected());
    EXPECT_EQ(ShopPointsOffset::fromJson(Json::object()).bps, 5000);
}

TEST(ShopCartTest, PreviewWarningsAndResult) {
    // The first warning carries "from" twice, 900 on itself and 1000 in args, to show which one is
    // read. The last warning names an item that none of the lines has.
    const Json preview = {
        {"sign", "s1"},
        {"totals", {{{"fiat", "MYR"}, {"amount", "5"}}, "x"}},
        {"stores",
         {{{"merchantid", "7"},
           {"lines", {{{"itemid", ""}}, {{"itemid", "3"}, {"title", "Tea"}}}},
           {"warnings",
            {{{"key", "price_changed"}, {"itemid", "3"}, {"from", 900}, {"args", {{"from", 1000}, {"to", 1100}}}},
             {{"key", "stock_low"}, {"itemid", "3"}},
             {{"key", "price_changed"}, {"itemid", "99"}}}}}}}};
    EXPECT_TRUE(ShopCheckoutPreview::looksLike(preview));
    // A numeric sign with an empty store list is not taken for a preview.
    EXPECT_FALSE(ShopCheckoutPreview::looksLike(Json{{"sign", 1}, {"stores", Json::array()}}));
    const ShopCheckoutPreview p = ShopCheckoutPreview::fromJson(preview);
    EXPECT_EQ(p.totals.size(), 1);
    const auto changes = p.changedLines();
    // Two of the three warnings are price changes; stock_low is left out. The size is asserted
    // because the lines below index into the list.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].store.merchantid, "7");
    EXPECT_EQ(changes[0].line->title, "Tea");
    // The values in args win: 1000, not the outer 900.
    EXPECT_EQ(changes[0].warning.from->amount, "1000");
    EXPECT_EQ(changes[0].warning.to->amount, "1100");
    // A change whose item 99 has no line is still reported, with a null line, so callers must
    // check the pointer before using it.
    EXPECT_FALSE(changes[1].line);

    const ShopCheckoutResult r = ShopCheckoutResult::fromJson(Json{{"orders", {Json::object(), Json::object(), "x"}}});
    EXPECT_EQ(r.orders.size(), 2);
    EXPECT_FALSE(r.preview);
    EXPECT_EQ(r.withPreview(p).preview->sign, "s1");
}

}  // namespace zk::test
