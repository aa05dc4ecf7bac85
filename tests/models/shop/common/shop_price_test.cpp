// The pricing records read from loose replies and written back: list and
// rule defaults (absent against present but unreadable), the scope's kind,
// the action's value key by kind both ways, the condition readers over
// wrong-typed values, and the simulated buyer's keys.
#include "models/shop/common/shop_price.h"

#include <gtest/gtest.h>

namespace zk::shop_price_test {

TEST(ShopPriceListRead, DefaultsTellAbsentFromUnreadable) {
    // Empty text for round_to and version counts as absent, so both get their defaults, "1" and
    // "0".
    const ShopPriceList bare = ShopPriceList::fromJson(Json{{"round_to", ""}, {"version", ""}});
    EXPECT_EQ(bare.adjustBp, 10000);
    EXPECT_EQ(bare.roundTo, QStringLiteral("1"));
    EXPECT_EQ(bare.version, QStringLiteral("0"));
    EXPECT_EQ(bare.state, 1);
    EXPECT_EQ(bare.rows, 0);

    // Ids sent as numbers become text, 3.9 rows is cut to 3, and a null location stays in the list
    // as an empty string, so the positions of the others do not shift.
    const ShopPriceList odd = ShopPriceList::fromJson(
        Json{{"plid", 12}, {"adjust_bp", "x"}, {"state", "0"}, {"rows", 3.9}, {"locations", Json::array({"4", nullptr, 5})}});
    EXPECT_EQ(odd.plid, QStringLiteral("12"));
    EXPECT_EQ(odd.adjustBp, 0);  // present but unreadable: 0, not the default
    EXPECT_EQ(odd.state, 0);
    EXPECT_EQ(odd.rows, 3);
    EXPECT_EQ(odd.locations, (QStringList{"4", "", "5"}));

    // A reply that is not an object equals a default-built list, so the member defaults and those
    // of fromJson have to agree.
    EXPECT_EQ(ShopPriceList::fromJson(Json("junk")), ShopPriceList{});
}

TEST(ShopPriceListRead, ExclusiveOnlyForExactlyOneLocation) {
    // The last case is a bare "3" rather than an array: it is not taken as a list of one, so the
    // price list is not exclusive.
    const struct {
        Json locations;
        bool exclusive;
    } cases[] = {{Json::array(), false}, {Json::array({"3"}), true}, {Json::array({"3", "4"}), false}, {Json("3"), false}};
    for (const auto& c : cases)
        EXPECT_EQ(ShopPriceList::fromJson(Json{{"locations", c.locations}}).exclusive(), c.exclusive) << c.locations.dump();
}

// Price and points are optional values, so callers must test whether they are set and not whether
// the text is "0".
TEST(ShopPriceItemRead, OwnPriceAndPointsAbsentWhenMissingOrNull) {
    const ShopPriceItem own = ShopPriceItem::fromJson(
        Json{{"skuid", 7}, {"spec_label", "M"}, {"follow", "1125"}, {"price", "0"}, {"points", 40}});
    EXPECT_EQ(own.skuid, QStringLiteral("7"));
    EXPECT_EQ(own.specLabel, QStringLiteral("M"));
    EXPECT_EQ(own.price, QStringLiteral("0"));  // a free SKU still has a price of its own
    EXPECT_EQ(own.points, QStringLiteral("40"));
    // Price is sent as null and points is not sent at all; both end up unset.
    const ShopPriceItem follows = ShopPriceItem::fromJson(Json{{"price", nullptr}});
    EXPECT_FALSE(follows.price);
    EXPECT_FALSE(follows.points);
}

// A list key decides the kind even next to "all": true, and products wins over skus though skus
// comes first in the JSON. An empty or non-object scope means all.
TEST(ShopPriceRuleRead, ScopeKindAndIds) {
    const struct {
        Json scope;
        const char* kind;
        QStringList ids;
        // What toJson must give back. A scope with keys returns as it came, with the number 12
        // still a number and the losing skus list kept; only the empty and the non-object scope
        // are replaced by {"all": true}.
        Json written;
    } cases[] = {
        {Json::object(), "all", {}, Json{{"all", true}}},
        {Json("products"), "all", {}, Json{{"all", true}}},
        {Json{{"skus", Json::array({"5"})}, {"products", Json::array({"7"})}}, "products", {"7"}, Json{{"skus", Json::array({"5"})}, {"products", Json::array({"7"})}}},
        {Json{{"all", true}, {"categories", Json::array({"11", 12})}}, "categories", {"11", "12"}, Json{{"all", true}, {"categories", Json::array({"11", 12})}}},
        {Json{{"sections", "9"}}, "sections", {}, Json{{"sections", "9"}}},
    };
    for (const auto& c : cases) {
        const ShopPriceRule r = ShopPriceRule::fromJson(Json{{"scope", c.scope}});
        EXPECT_EQ(r.scopeKind(), QLatin1String(c.kind)) << c.scope.dump();
        // Ids come out as text, so 12 reads as "12". Sections sent as the string "9" still sets
        // the kind, but gives no ids because it is not an array.
        EXPECT_EQ(r.scopeIds(), c.ids) << c.scope.dump();
        EXPECT_EQ(r.toJson()["scope"], c.written) << c.scope.dump();
    }
    EXPECT_EQ(ShopPriceRule::scopeOf(QStringLiteral("skus"), {"1", "2"}), (Json{{"skus", Json::array({"1", "2"})}}));
    // The kind "all" ignores the ids passed with it.
    EXPECT_EQ(ShopPriceRule::scopeOf(QStringLiteral("all"), {"1"}), (Json{{"all", true}}));
}

TEST(ShopPriceRuleRead, DefaultsOfAnEmptyRule) {
    // The entry "x" is not an object, yet it stays in conds as an empty condition with an empty
    // kind, so the count is 2 and "qty" keeps index 1.
    const ShopPriceRule r = ShopPriceRule::fromJson(Json{{"ruleid", ""}, {"floor", ""}, {"conds", Json::array({"x", Json{{"t", "qty"}}})}});
    EXPECT_EQ(r.ruleid, QStringLiteral("0"));
    EXPECT_EQ(r.version, QStringLiteral("0"));
    EXPECT_EQ(r.priority, 100);
    EXPECT_EQ(r.floor, QStringLiteral("0"));
    EXPECT_EQ(r.state, 1);
    // With no action sent, the rule gets the kind "pct" and an empty value.
    EXPECT_EQ(r.action, (ShopPriceAction{QStringLiteral("pct"), QString()}));
    ASSERT_EQ(r.conds.size(), 2);
    EXPECT_EQ(r.conds[0].json(), Json::object());
    EXPECT_EQ(r.conds[0].kind(), QString());
    EXPECT_EQ(r.conds[1].kind(), QStringLiteral("qty"));
    // Same split as for the price lists: a missing priority is 100, one that is present but
    // unreadable is 0.
    EXPECT_EQ(ShopPriceRule::fromJson(Json{{"priority", "high"}}).priority, 0);
    // The text "true" does not switch stop on, while the number 1 does.
    EXPECT_EQ(ShopPriceRule::fromJson(Json{{"stop", "true"}}).stop, false);
    EXPECT_EQ(ShopPriceRule::fromJson(Json{{"stop", 1}}).stop, true);
}

TEST(ShopPriceRuleRead, DisplayNamePrefersTheServersText) {
    ShopPriceRule r = ShopPriceRule::fromJson(Json{{"name", Json{{"zh", "会员价"}, {"en", "Members"}}}});
    // The map has no "ms", so the second language passed is used.
    EXPECT_EQ(r.displayName(QStringLiteral("ms"), QStringLiteral("en")), QStringLiteral("Members"));
    // Neither argument is in the map, and a text that is there is still returned rather than an
    // empty name.
    EXPECT_EQ(r.displayName(QStringLiteral("ms"), QStringLiteral("ms")), QStringLiteral("会员价"));
    // Once nameText is set it beats the map, even though "en" has an entry.
    r.nameText = QStringLiteral("Shown");
    EXPECT_EQ(r.displayName(QStringLiteral("en"), QStringLiteral("zh")), QStringLiteral("Shown"));
}

// The value is held as text whatever its kind, and the kind picks the JSON key: amount for minus
// and plus, price for set, points for points_set, and bp for the rest, unknown kinds included. On
// writing, bp becomes a number while the other keys stay text.
TEST(ShopPriceActionRead, ValueKeyByKindBothWays) {
    const struct {
        Json in;
        const char* kind;
        const char* value;
        Json out;
    } cases[] = {
        {Json{{"a", "minus"}, {"amount", "150"}}, "minus", "150", Json{{"a", "minus"}, {"amount", "150"}}},
        {Json{{"a", "plus"}, {"amount", 20}, {"bp", 5}}, "plus", "20", Json{{"a", "plus"}, {"amount", "20"}}},
        {Json{{"a", "set"}, {"price", "990"}}, "set", "990", Json{{"a", "set"}, {"price", "990"}}},
        {Json{{"a", "points_set"}, {"points", "300"}}, "points_set", "300", Json{{"a", "points_set"}, {"points", "300"}}},
        {Json{{"a", "points_pct"}, {"bp", "5000"}}, "points_pct", "5000", Json{{"a", "points_pct"}, {"bp", 5000}}},
        {Json{{"a", "pct"}, {"bp", "x"}}, "pct", "x", Json{{"a", "pct"}, {"bp", 0}}},
        {Json{{"a", "foo"}, {"bp", 250}}, "foo", "250", Json{{"a", "foo"}, {"bp", 250}}},
        {Json{{"a", ""}, {"price", "1"}}, "pct", "", Json{{"a", "pct"}, {"bp", 0}}},
        {Json("junk"), "pct", "", Json{{"a", "pct"}, {"bp", 0}}},
    };
    for (const auto& c : cases) {
        const ShopPriceAction a = ShopPriceAction::fromJson(c.in);
        EXPECT_EQ(a.kind, QLatin1String(c.kind)) << c.in.dump();
        EXPECT_EQ(a.value, QLatin1String(c.value)) << c.in.dump();
        // Comparing the dumps catches a number written where text is expected, such as 20 against
        // "20".
        EXPECT_EQ(a.toJson().dump(), c.out.dump()) << c.in.dump();
    }
}

TEST(ShopPriceCondRead, ReadersTolerateAnyValue) {
    const ShopPriceCond c = ShopPriceCond::fromJson(Json{{"t", "x"},
                                                         {"n", 12},
                                                         {"f", 2.7},
                                                         {"s", "4"},
                                                         {"bad", "four"},
                                                         {"list", Json::array({"a", nullptr, 3})},
                                                         {"nums", Json::array({3, "4", 2.9, "x", nullptr})},
                                                         {"seg", Json::array({Json{{"d", "2"}, {"s", 60}, {"e", 120.5}}, 7})}});
    EXPECT_EQ(c.str("n"), QStringLiteral("12"));
    EXPECT_EQ(c.str("missing"), QString());
    // List readers keep one entry for each element, with an empty string or 0 where it cannot be
    // read. A value that is not an array, like "n" or "s" below, gives an empty list.
    EXPECT_EQ(c.strs("list"), (QStringList{"a", "", "3"}));
    EXPECT_EQ(c.strs("n"), QStringList());
    EXPECT_EQ(c.ints("nums"), (QList<qint64>{3, 4, 2, 0, 0}));
    EXPECT_EQ(c.ints("s"), QList<qint64>());
    // Fractions are cut, not rounded: 2.7 gives 2. Text made of digits is parsed, and other text
    // or a missing key gives 0.
    EXPECT_EQ(c.num("f"), 2);
    EXPECT_EQ(c.num("s"), 4);
    EXPECT_EQ(c.num("bad"), 0);
    EXPECT_EQ(c.num("missing"), 0);
    // The end 120.5 is cut to 120, and the element 7, which is not an object, becomes a segment of
    // zeros.
    EXPECT_EQ(c.segs(), (QList<ShopCondSeg>{{2, 60, 120}, {0, 0, 0}}));
    // A tier without "pro" reads 0 (must not have the flag), not -1.
    EXPECT_EQ(ShopPriceCond::fromJson(Json{{"t", "tier"}, {"types", Json::array({1})}}).num("pro"), 0);
}

TEST(ShopPriceCondRead, BlankAndCopyKeepUnknownKeys) {
    // A blank tier has to write pro as -1 itself, because a missing "pro" would read as 0 and so
    // demand a buyer without the flag.
    EXPECT_EQ(ShopPriceCond::blank(QStringLiteral("tier")).json().dump(),
              R"({"t":"tier","types":[],"rank_min":0,"rank_max":0,"pro":-1})");
    EXPECT_EQ(ShopPriceCond::blank(QStringLiteral("login")).json().dump(), R"({"t":"login"})");
    EXPECT_EQ(ShopPriceCond::blank(QStringLiteral("qty")).json().dump(), R"({"t":"qty","min":"","max":""})");
    EXPECT_EQ(ShopPriceCond::blank(QStringLiteral("date")).json().dump(), R"({"t":"date","from":"","to":""})");
    EXPECT_EQ(ShopPriceCond::blank(QStringLiteral("channel")).json().dump(), R"({"t":"channel","ch":[]})");
    // Geo has no preset keys, so its blank holds the kind alone.
    EXPECT_EQ(ShopPriceCond::blank(QStringLiteral("geo")).json().dump(), R"({"t":"geo"})");
    for (const QString& kind : ShopCondKinds::all()) EXPECT_EQ(ShopPriceCond::blank(kind).kind(), kind);

    const ShopPriceCond odd = ShopPriceCond::fromJson(Json{{"t", "geo"}, {"radius_m", 500}, {"at", Json::array({1, 2})}});
    // copyWith replaces radius_m where it stands, appends the new note at the end and carries "at"
    // along, so keys the code does not know survive an edit.
    const ShopPriceCond changed = odd.copyWith(Json{{"radius_m", 800}, {"note", "n"}});
    EXPECT_EQ(changed.json().dump(), R"({"t":"geo","radius_m":800,"at":[1,2],"note":"n"})");
    EXPECT_EQ(odd.num("radius_m"), 500);  // the original is untouched
}

TEST(ShopSimAsWrite, KeysInOrderAndCopies) {
    const ShopSimAs start;
    EXPECT_EQ(start.toJson().dump(), R"({"guest":false,"type":1,"rank":0,"pro":false})");
    // Only the fields named in the argument change; the others keep the values of the object being
    // copied.
    const ShopSimAs pro = start.copy({.rank = 3, .pro = true});
    EXPECT_EQ(pro.toJson().dump(), R"({"guest":false,"type":1,"rank":3,"pro":true})");
    // Setting guest resets nothing: rank 3 and pro carry over from the previous copy.
    EXPECT_EQ(pro.copy({.guest = true}).toJson().dump(), R"({"guest":true,"type":1,"rank":3,"pro":true})");
}

}  // namespace zk::shop_price_test
