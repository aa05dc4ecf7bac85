// What the storefront hands the cart: quantity sums, the canonical picks that
// key cart lines and quotes, and the request's key, quote body and buy-now form.
#include "models/shop/cart/shop_cart_add.h"

#include <gtest/gtest.h>

namespace zk::test {

// Texts with up to three decimals are added exactly and the sum is written with the longer decimal
// part: "1.50" and "1" give "2.50", "0.001" and "0.999" give "1.000" with its zeros. An empty
// text, letters, a minus sign or a fourth decimal ("1.2345") give no sum instead of a rounded or
// partial one.
TEST(ShopCartAddTest, QuantitySumKeepsTheLargerDecimalsAndRefusesUnreadableTexts) {
    const std::vector<std::tuple<const char*, const char*, std::optional<QString>>> cases = {
        {"1", "2", QStringLiteral("3")},
        {"1.5", "2.25", QStringLiteral("3.75")},
        {"1.50", "1", QStringLiteral("2.50")},
        {"0.001", "0.999", QStringLiteral("1.000")},
        {"999999999999", "1", QStringLiteral("1000000000000")},
        {"", "1", std::nullopt},
        {"1", "abc", std::nullopt},
        {"-1", "2", std::nullopt},
        {"1.2345", "1", std::nullopt},
        {"0.25", "0.125", QStringLiteral("0.375")},
        {"1.5", "2", QStringLiteral("3.5")},
    };
    for (const auto& [a, b, sum] : cases) EXPECT_EQ(shopQtySum(a, b), sum) << a << " + " << b;
}

TEST(ShopCartAddTest, CanonicalPicksSortEveryMapSoBuildOrderDoesNotMatter) {
    // An empty map, null and a list share the text "{}", so a line without picks has one key
    // however its picks were stored.
    EXPECT_EQ(shopPicksCanon(Json::object()), "{}");
    EXPECT_EQ(shopPicksCanon(Json()), "{}");
    EXPECT_EQ(shopPicksCanon(Json::array({1})), "{}");
    Json a = Json::object();
    // Built with id before count, while the other side sets count first; the texts agree only if
    // maps inside lists are sorted too.
    a["options"] = Json::array({Json{{"id", "9"}, {"count", 1}}});
    a["inputs"] = Json{{"z", "last"}, {"a", "first"}};
    Json b = Json::object();
    b["inputs"] = Json{{"a", "first"}, {"z", "last"}};
    Json opt = Json::object();
    opt["count"] = 1;
    opt["id"] = "9";
    b["options"] = Json::array({opt});
    EXPECT_EQ(shopPicksCanon(a), shopPicksCanon(b));
    // The exact text is pinned as well, since the comparison above would also hold if both sides
    // came out wrong in the same way.
    EXPECT_EQ(shopPicksCanon(a), R"({"inputs":{"a":"first","z":"last"},"options":[{"count":1,"id":"9"}]})");
    // List order is part of the pick.
    Json c = Json{{"options", Json::array({2, 1})}};
    EXPECT_NE(shopPicksCanon(c), shopPicksCanon(Json{{"options", Json::array({1, 2})}}));
}

TEST(ShopCartAddTest, CanonicalPicksOrderKeysByUtf16CodeUnits) {
    // Past the Basic Multilingual Plane a key starts with a surrogate (0xD8xx),
    // which sorts before U+E000..U+FFFF in UTF-16 but after them in UTF-8 bytes.
    const std::string astral = "\xF0\x9F\x98\x80";  // U+1F600
    // In UTF-8 this key (EF BC 81) sorts before the emoji (F0 9F 98 80); in UTF-16 the emoji is
    // D83D DE00 and comes before FF01. The pair therefore tells the two orders apart.
    const std::string fullwidth = "\xEF\xBC\x81";    // U+FF01
    const std::string plain = "z";
    struct Case {
        Json picks;
        std::string canon;
    };
    // The rows insert the full-width key first and expect the emoji first, at the top level,
    // inside inputs, and in a map nested within a list, so the order has to hold at each depth.
    const std::vector<Case> cases = {
        {Json{{fullwidth, 1}, {astral, 2}}, "{\"" + astral + "\":2,\"" + fullwidth + "\":1}"},
        // A key before the keys it begins; a two-byte letter after ASCII.
        {Json{{"\xC3\xA9", 1}, {"ab", 2}, {"a", 3}}, "{\"a\":3,\"ab\":2,\"\xC3\xA9\":1}"},
        {Json{{"inputs", Json{{fullwidth, "b"}, {plain, "c"}, {astral, "a"}}}},
         "{\"inputs\":{\"z\":\"c\",\"" + astral + "\":\"a\",\"" + fullwidth + "\":\"b\"}}"},
        {Json{{"combo", Json::array({Json{{fullwidth, 1}, {astral, Json{{fullwidth, 0}, {astral, 0}}}}})}},
         "{\"combo\":[{\"" + astral + "\":{\"" + astral + "\":0,\"" + fullwidth + "\":0},\"" + fullwidth + "\":1}]}"},
    };
    // dump() throws on invalid UTF-8 by default, so the damaged bytes below stay out of this
    // table, whose failure message dumps the picks.
    for (const Case& c : cases) EXPECT_EQ(shopPicksCanon(c.picks).toStdString(), c.canon) << c.picks.dump();
    // A stray byte read from a damaged store gives a text, never a throw.
    EXPECT_EQ(shopPicksCanon(Json{{"inputs", Json{{"a\xFF", "b\xC3"}}}}), QStringLiteral("{\"inputs\":{\"a\uFFFD\":\"b\uFFFD\"}}"));
}

TEST(ShopCartAddTest, RequestKeyQuoteBodyAndBuyNow) {
    ShopCartAddReq req;
    req.merchantid = QStringLiteral("11");
    req.locationid = QStringLiteral("0");
    req.productid = QStringLiteral("22");
    req.skuid = QStringLiteral("33");
    req.qty = QStringLiteral("2");
    req.picks = Json{{"options", Json::array({Json{{"id", "5"}}})}};
    // The key joins the four ids, the canonical picks and the quantity with bars, so a change to
    // the picks or the quantity gives another key.
    EXPECT_EQ(req.key(), R"(11|0|22|33|{"options":[{"id":"5"}]}|2)");
    // The quote body spreads the picks over its top level, here as "options"; the buy-now form
    // below keeps them whole under "picks".
    EXPECT_EQ(req.quoteJson(), (Json{{"merchantid", "11"}, {"locationid", "0"}, {"productid", "22"}, {"skuid", "33"},
                                     {"qty", "2"}, {"options", Json::array({Json{{"id", "5"}}})}}));
    EXPECT_EQ(req.buyNow().toJson(), (Json{{"merchantid", "11"}, {"locationid", "0"}, {"productid", "22"},
                                           {"skuid", "33"}, {"picks", req.picks}, {"qty", "2"}}));
    EXPECT_TRUE(req.needsQuote());
    // Dropping the picks while the quantity is still 2 shows that the quantity alone calls for a
    // quote. Just the empty picks with quantity "1" go without.
    req.picks = Json::object();
    EXPECT_TRUE(req.needsQuote()) << "quantity 2";
    req.qty = QStringLiteral("1");
    EXPECT_FALSE(req.needsQuote()) << "a plain pick of one is priced by its SKU";
    EXPECT_EQ(req.key(), "11|0|22|33|{}|1");
}

TEST(ShopCartAddTest, AddReplyKeepsOnlyAValidItemId) {
    const ShopCartAddReply good = ShopCartAddReply::fromJson(Json{{"adjusted", "3"}, {"count", "7"}, {"itemid", "42"}});
    EXPECT_EQ(good.adjusted, "3");
    EXPECT_EQ(good.count, 7);
    EXPECT_EQ(good.itemid, "42");
    // A leading zero makes the id invalid and it reads as empty. A missing count stays nullopt, so
    // it can't be mistaken for an empty cart's 0.
    const ShopCartAddReply bad = ShopCartAddReply::fromJson(Json{{"itemid", "042"}});
    EXPECT_EQ(bad.itemid, "");
    EXPECT_EQ(bad.count, std::nullopt);
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds.
    EXPECT_EQ(ShopCartAddReply::fromJson(Json{{"itemid", "9223372036854775808"}}).itemid, "");
}

}  // namespace zk::test
