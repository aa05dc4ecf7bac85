// A store's template list and a simulation's reply read leniently, and the
// simulation page's inputs checked: quantities, amounts, distances, the
// destination and the body that goes.
#include "models/shop/ship/shop_ship_sim.h"

#include <gtest/gtest.h>

namespace zk::shop_ship_sim_test {

// Reading never fails on a wrong shape here: a missing "max" gives 0, the text "5" gives 5, and a
// "tpls" that is a map gives an empty list.
TEST(ShopShipTplListTest, ReadsTemplatesAndTheirMaximum) {
    EXPECT_TRUE(ShopShipTplList::fromJson(Json::object()).tpls.isEmpty());
    EXPECT_EQ(ShopShipTplList::fromJson(Json::object()).max, 0);
    EXPECT_EQ(ShopShipTplList::fromJson(Json::parse(R"({"max": "5"})")).max, 5);
    EXPECT_TRUE(ShopShipTplList::fromJson(Json::parse(R"({"tpls": {"a": 1}})")).tpls.isEmpty());
    const ShopShipTplList l =
        ShopShipTplList::fromJson(Json::parse(R"({"tpls": [{"tplid": "3", "kind": 2}, {"tplid": 4}], "max": 20})"));
    ASSERT_EQ(l.tpls.size(), 2);
    EXPECT_EQ(l.tpls[0].kind, 2);
    // The lookup compares ids as text, so the template sent with the number 4 is found as "4". An
    // unknown id gives an empty result, not a default template.
    EXPECT_EQ(l.find("4")->tplid, "4");
    EXPECT_FALSE(l.find("5"));
    EXPECT_EQ(l.max, 20);
}

// A missing or null "ok" counts as deliverable, while a present one must read as true: 1 does, but
// 0 and the text "true" do not.
TEST(ShopShipSimResultTest, DeliverableUnlessOkSaysOtherwise) {
    const ShopShipSimResult refused = ShopShipSimResult::fromJson(
        Json::parse(R"({"ok": 0, "key": "shop.not_deliverable", "args": {"why": "radius"}})"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.key, "shop.not_deliverable");
    EXPECT_EQ(refused.why(), "radius");
    EXPECT_TRUE(ShopShipSimResult::fromJson(Json::object()).ok);
    EXPECT_TRUE(ShopShipSimResult::fromJson(Json::parse(R"({"ok": null})")).ok);
    EXPECT_FALSE(ShopShipSimResult::fromJson(Json::parse(R"({"ok": "true"})")).ok);
    EXPECT_TRUE(ShopShipSimResult::fromJson(Json::parse(R"({"ok": 1})")).ok);
    // An array under "args" has no "why" to look up, so the reason reads as empty.
    EXPECT_EQ(ShopShipSimResult::fromJson(Json::parse(R"({"args": [1]})")).why(), "");
    EXPECT_EQ(ShopShipSimResult::fromJson(Json::object()).fee, "0");
}

// Amounts may arrive as numbers or as texts and are held as texts: the number 1200 becomes "1200".
// The first group leaves out its name and six amounts, to show the name turning empty and the
// amounts "0".
TEST(ShopShipSimResultTest, GroupsReadMissingAmountsAsZero) {
    const ShopShipSimResult r = ShopShipSimResult::fromJson(Json::parse(
        R"({"fee": 1200, "groups": [{"free": 1, "tplid": "3", "kind": 1}, {"name": "Std", "items": "2",
            "weight_g": 1500, "base": "800", "add": "200", "pack": "100", "fee": "1100", "match": "region", "free": true}]})"));
    EXPECT_EQ(r.fee, "1200");
    ASSERT_EQ(r.groups.size(), 2);
    const ShopShipGroup& g = r.groups[0];
    EXPECT_EQ(g.name, "");
    for (const QString& v : {g.items, g.weightGrams, g.base, g.add, g.pack, g.fee}) EXPECT_EQ(v, "0");
    EXPECT_TRUE(g.free);
    EXPECT_EQ(r.groups[1].weightGrams, "1500");
    EXPECT_EQ(r.groups[1].match, "region");
}

TEST(ShopShipSimInputTest, Quantities) {
    struct Case {
        const char* typed;
        const char* value;  // "" for refused
    };
    // At most nine digits before the point and three after it pass, so "123456789.123" goes
    // through and "1234567890" does not. Zero is refused however it is spelled. The text is kept
    // as typed apart from outer blanks, so "007" stays "007".
    const Case cases[] = {
        {"0", ""},      {"0.0", ""},  {"000.000", ""}, {"1.2345", ""},     {"1234567890", ""},
        {"-1", ""},     {"1.", ""},   {".5", ""},      {"", ""},           {"1e3", ""},
        {"0.5", "0.5"}, {"12", "12"}, {" 3 ", "3"},    {"0.001", "0.001"}, {"123456789.123", "123456789.123"},
        {"007", "007"},
        {"\xd9\xa3", ""},  {"1.\xd9\xa3", ""},  // Arabic-Indic digits
    };
    for (const Case& c : cases) {
        const auto v = shopShipSimQty(QString::fromUtf8(c.typed));
        // A refusal is compared as the word "refused", so an accepted but empty text would fail
        // the case and not pass for a refusal.
        EXPECT_EQ(v.value_or("refused"), *c.value ? QString::fromUtf8(c.value) : QStringLiteral("refused")) << c.typed;
    }
}

TEST(ShopShipSimInputTest, AmountsAndDistances) {
    // Blank is accepted and gives an empty text, which differs from the empty optional of a
    // refusal. The currency sets the decimals: 12.5 MYR becomes 1250, while 1,200 JPY stays 1200
    // without its comma.
    EXPECT_EQ(shopShipSimAmount("  ", "MYR"), QString());
    EXPECT_EQ(shopShipSimAmount("12.5", "MYR"), QStringLiteral("1250"));
    EXPECT_EQ(shopShipSimAmount("1,200", "JPY"), QStringLiteral("1200"));
    EXPECT_FALSE(shopShipSimAmount("1.234", "MYR"));
    EXPECT_FALSE(shopShipSimAmount("abc", "MYR"));

    EXPECT_EQ(shopShipSimDistance("10000000"), 10000000);
    EXPECT_EQ(shopShipSimDistance(" 0 "), 0);
    EXPECT_FALSE(shopShipSimDistance("10000001"));
    EXPECT_FALSE(shopShipSimDistance(""));
    EXPECT_FALSE(shopShipSimDistance("-5"));
    EXPECT_FALSE(shopShipSimDistance("1.5"));
    // A number too large for an integer must be refused, not wrapped into the allowed range of 0
    // to 10000000.
    EXPECT_FALSE(shopShipSimDistance("99999999999999999999999"));
    EXPECT_EQ(shopShipSimDistance("00001500"), 1500);
    EXPECT_FALSE(shopShipSimDistance("000000001")) << "more characters than the field takes";
    EXPECT_FALSE(shopShipSimDistance(QString::fromUtf8("\xd9\xa3")));
}

TEST(ShopShipSimInputTest, DestinationAndBody) {
    // Delivery 1 ignores the distance, so the "x" does no harm. An empty region goes as "0", and
    // the postcode stays text so that "0123" keeps its leading zero.
    EXPECT_EQ(shopShipSimDest(1, "MY", "", "  ", "x")->dump(), R"({"country":"MY","region1_id":"0","postcode":""})");
    EXPECT_EQ(shopShipSimDest(1, "SG", "2001", " 0123 ", "")->dump(),
              R"({"country":"SG","region1_id":"2001","postcode":"0123"})");
    EXPECT_EQ(shopShipSimDest(2, "MY", "", "", "1500")->dump(), R"({"distance_m":1500})");
    EXPECT_FALSE(shopShipSimDest(2, "MY", "", "", ""));
    EXPECT_FALSE(shopShipSimDest(2, "MY", "", "", "10000001"));

    const QList<ShopShipSimLine> lines{ShopShipSimLine{"p1", "s1", "Tea", "Green", "2", ""},
                                       ShopShipSimLine{"p2", "s2", "Cup", "", "0.5", "1250"}};
    // The dump is compared as text, so key order counts. Product and SKU names stay out of the
    // body, and an empty amount is still sent as "".
    EXPECT_EQ(shopShipSimBody("88", 2, lines, Json{{"distance_m", 10}}).dump(),
              R"({"merchantid":"88","delivery":2,"lines":[{"productid":"p1","skuid":"s1","qty":"2","amount":""},)"
              R"({"productid":"p2","skuid":"s2","qty":"0.5","amount":"1250"}],"dest":{"distance_m":10}})");
}

}  // namespace zk::shop_ship_sim_test
