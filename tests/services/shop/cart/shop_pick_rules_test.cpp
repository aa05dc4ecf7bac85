// The pick rules over small product details: SKU matching and re-picking,
// the groups and options that apply, defaults, what a pick sends, its errors
// (groups, combos, text, number and date inputs) and whether it can be ordered.
#include "services/shop/cart/shop_pick_rules.h"

#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// The stock flag sits one level down, in stock.in_stock, and defaults to true, so only sold-out
// rows pass a third argument. The id is text, as the rules hand it back.
Json sku(const char* id, Json spec, bool inStock = true) {
    return Json{{"skuid", id}, {"spec", std::move(spec)}, {"stock", Json{{"in_stock", inStock}}}};
}

// Size (S, M) and colour (red, blue): S-red, M-red (sold out), M-blue in stock,
// and L only in blue, sold out.
ShopProductDetail twoDims() {
    // The order of the SKUs matters to the re-pick cases: blue has 12 in stock ahead of 13 sold
    // out. The value "l" is missing from the listed values of dimension 1 and exists only in the
    // spec of SKU 13. SKU 14 has an array where the others have a map, to show that such a spec is
    // passed over.
    return ShopProductDetail::fromJson(Json{
        {"specs", Json::array({Json{{"dimid", "1"}, {"values", Json::array({Json{{"valid", "s"}}, Json{{"valid", "m"}}})}},
                               Json{{"dimid", "2"}, {"values", Json::array({Json{{"valid", "red"}}, Json{{"valid", "blue"}}})}}})},
        {"skus", Json::array({sku("10", Json{{"1", "s"}, {"2", "red"}}), sku("11", Json{{"1", "m"}, {"2", "red"}}, false),
                              sku("12", Json{{"1", "m"}, {"2", "blue"}}), sku("13", Json{{"1", "l"}, {"2", "blue"}}, false),
                              Json{{"skuid", "14"}, {"spec", Json::array({"x", "y"})}}})}});
}

// An `available` left at null adds no key at all, so a test can tell an option that says nothing,
// which is offered, from one that says false, which is not.
Json option(const char* id, bool dflt = false, Json available = nullptr) {
    Json o{{"optid", id}, {"dflt", dflt}};
    if (!available.is_null()) o["available"] = available;
    return o;
}

TEST(ShopPickRulesTest, SkuMatchAndRePick) {
    const ShopProductDetail d = twoDims();
    // M exists in red (11, sold out) and in blue (12), so it takes both dimensions to reach one
    // SKU.
    EXPECT_EQ(shopPickSkuId(d, {{"1", "m"}, {"2", "blue"}}), "12");
    EXPECT_EQ(shopPickSkuId(d, {{"1", "m"}}), std::nullopt) << "one dimension unpicked";
    EXPECT_EQ(shopPickSkuId(d, {{"1", "x"}, {"2", "y"}}), std::nullopt) << "a spec that is no map never matches";

    const ShopProductDetail none = ShopProductDetail::fromJson(Json{{"skus", Json::array()}});
    EXPECT_EQ(shopPickSku(none, {}), std::nullopt);
    // "0" is the id of a product without SKUs, while nullopt means that SKUs exist but the pick
    // does not lead to one. Callers have to keep the two apart: the first goes on with "0", the
    // second has no id to use.
    EXPECT_EQ(shopPickSkuId(none, {}), "0");
    const ShopProductDetail plain = ShopProductDetail::fromJson(Json{{"skus", Json::array({Json{{"skuid", ""}}})}});
    EXPECT_EQ(shopPickSkuId(plain, {}), "0") << "an empty id";

    struct Case {
        ShopSpecPick from;
        const char* dim;
        const char* value;
        ShopSpecPick to;
    };
    // Each row starts from S in red and changes one dimension. The first lands on SKU 11, which is
    // sold out: stock is not looked at when the combination exists. For blue, S-blue has no SKU,
    // so the pick moves to 12 and the size changes from S to M with it.
    const std::vector<Case> cases = {
        // Combines with the others: taken as is.
        {{{"1", "s"}, {"2", "red"}}, "1", "m", {{"1", "m"}, {"2", "red"}}},
        // There is no S in blue: to the first in-stock SKU in blue.
        {{{"1", "s"}, {"2", "red"}}, "2", "blue", {{"1", "m"}, {"2", "blue"}}},
        // L comes only sold out: to the first of them.
        {{{"1", "s"}, {"2", "red"}}, "1", "l", {{"1", "l"}, {"2", "blue"}}},
        // No SKU has it: the others stay, no SKU.
        {{{"1", "s"}, {"2", "red"}}, "2", "green", {{"1", "s"}, {"2", "green"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shopSpecPick(d, c.from, c.dim, c.value), c.to) << c.dim << "=" << c.value;
    // A value counts as possible when some SKU carries it, even a sold-out one: "l" is only on SKU
    // 13. "green" is on none.
    EXPECT_TRUE(shopSpecValueOk(d, "1", "l"));
    EXPECT_FALSE(shopSpecValueOk(d, "2", "green"));
}

TEST(ShopPickRulesTest, GroupsLimitsAndTheirErrors) {
    // A pick mode of 1 caps the group at one option whatever max_n says, here 5. With mode 2 the
    // maximum counts, but 0 is read as 1.
    const Json single{{"ogid", "1"}, {"pick", 1}, {"max_n", 5}, {"options", Json::array({option("a")})}};
    const Json multiNone{{"ogid", "2"}, {"pick", 2}, {"max_n", 0}, {"options", Json::array({option("a")})}};
    const Json textPick{{"ogid", "3"}, {"pick", "2"}, {"max_n", 4}, {"options", Json::array({option("a")})}};
    EXPECT_EQ(shopOgMax(single), 1);
    EXPECT_EQ(shopOgMax(multiNone), 1);
    EXPECT_EQ(shopOgMax(textPick), 4) << "a text \"2\" is no pick mode, the maximum stands";
    EXPECT_EQ(shopOgUnitMax(single), 1);
    // Unlike the pick mode, unit_max is also read from text: "3" gives 3. Without the key each
    // option may be taken once.
    EXPECT_EQ(shopOgUnitMax(Json{{"unit_max", "3"}}), 3);

    // Each group tests one way to apply or not: 7 is tied to SKU 7, 8 has no SKU list and one
    // unavailable option, 9 has a stray number beside a real option, 10 has nothing but a stray
    // number, and 11 has an empty SKU list, which ties it to nothing.
    const ShopProductDetail d = ShopProductDetail::fromJson(Json{
        {"optgroups",
         Json::array({Json{{"ogid", "7"}, {"skus", Json::array({"7"})}, {"options", Json::array({option("a")})}},
                      Json{{"ogid", "8"}, {"min_n", 2}, {"pick", 2}, {"max_n", 3},
                           {"options", Json::array({option("a", true), option("b"), option("c", true, false)})}},
                      Json{{"ogid", "9"}, {"min_n", 1}, {"options", Json::array({option("a"), 5})}},
                      Json{{"ogid", "10"}, {"options", Json::array({7})}},
                      Json{{"ogid", "11"}, {"skus", Json::array()}, {"options", Json::array({option("a")})}}})}});
    auto ids = [](const QList<const Json*>& groups) {
        QStringList out;
        for (const Json* g : groups) out << QString::fromStdString((*g)["ogid"].get<std::string>());
        return out;
    };
    // Group 10 drops out for both SKUs because no usable option is left in it. Group 9 stays,
    // since "a" remains once the number 5 is skipped.
    EXPECT_EQ(ids(shopPickGroups(d, "7")), (QStringList{"7", "8", "9", "11"}));
    EXPECT_EQ(ids(shopPickGroups(d, "0")), (QStringList{"8", "9", "11"})) << "a SKU list leaves out SKU 0";
    EXPECT_EQ(shopPickOptions(d.optgroups[1]).size(), 2) << "the unavailable option is not offered";

    // Options are keyed "group:option". Both a and c are marked as defaults in group 8, but c is
    // unavailable, so the fresh state holds "8:a" alone.
    const ShopPickState fresh = shopPickInitial(d, "0");
    EXPECT_EQ(fresh.options, (QMap<QString, qint64>{{"8:a", 1}})) << "defaults of available options only";

    // The key is "og:" and the group id. An empty error stands for no entry under that key,
    // because value() then gives an empty string.
    struct Case {
        QMap<QString, qint64> options;
        const char* key;
        QString error;
    };
    const QDate today(2026, 3, 10);
    // Counts are taken from the state as it stands: in the third row 8:c is unavailable and 8:d is
    // not in the group, yet both count, and four pass the maximum of 3. In the fourth row the
    // limit for each option is what gets reported, though 3 and 1 also add up to more than 3. A
    // minimum of 1 reads as "required", a higher one names its number.
    const std::vector<Case> cases = {
        {{{"8:a", 1}}, "og:8", tr("shopc_pick_min_items", {{"n", "2"}})},
        {{{"8:a", 1}, {"8:b", 1}}, "og:8", ""},
        {{{"8:a", 1}, {"8:b", 1}, {"8:c", 1}, {"8:d", 1}}, "og:8", tr("shopc_pick_max_items", {{"n", "3"}})},
        {{{"8:a", 3}, {"8:b", 1}}, "og:8", tr("shopc_pick_each_max", {{"n", "1"}})},
        {{}, "og:9", tr("shopc_pick_required")},
        {{{"9:a", 1}}, "og:9", ""},
        {{{"11:a", 3}}, "og:11", tr("shopc_pick_each_max", {{"n", "1"}})},
    };
    // A row fills one group only, so other groups may report errors as well; just the row's own
    // key is compared.
    for (const Case& c : cases) {
        ShopPickState s;
        s.options = c.options;
        EXPECT_EQ(shopPickErrors(d, "0", s, today).value(c.key), c.error) << c.key << " " << c.options.keys().join(",").toStdString();
    }
    ShopPickState s;
    // Group 11 sets no minimum and accepts an empty choice, and group 7 does not apply to SKU 0,
    // so neither shows up.
    EXPECT_EQ(shopPickErrors(d, "0", s, today).keys(), (QStringList{"og:8", "og:9"})) << "in the groups' order";

    // A dimension change fills only the groups that hold nothing; the others keep their choice.
    s.options = {{"8:b", 1}, {"7:a", 2}};
    // Group 8 holds b, so its default a is not added. "7:a" survives although group 7 does not
    // apply to SKU 0: filling defaults adds entries and does not prune.
    shopPickFillDefaults(d, "0", s);
    EXPECT_EQ(s.options, (QMap<QString, qint64>{{"8:b", 1}, {"7:a", 2}}));
    // An entry that counts 0 is the same as no entry, so group 8 is empty here and gets its
    // default.
    s.options = {{"8:b", 0}};
    shopPickFillDefaults(d, "0", s);
    EXPECT_EQ(s.options.value("8:a"), 1);
}

// Group 1 does not repeat and holds one usable item, Tea, which brings its own required option
// group. Group 2 repeats and wants 2 to 3 portions. The text at the end of the groups is there to
// be skipped.
ShopProductDetail comboProduct() {
    const Json drinkOpts = Json::array(
        {Json{{"ogid", "5"}, {"min_n", 1}, {"options", Json::array({option("ice", true), option("hot")})}}});
    return ShopProductDetail::fromJson(Json{
        {"combo",
         Json{{"groups",
               Json::array({Json{{"cgid", "1"}, {"min_n", 0}, {"max_n", 0}, {"repeat", false},
                                 {"items", Json::array({Json{{"skuid", "301"}, {"title", "Tea"}, {"dflt", true},
                                                             {"with_opts", true}, {"optgroups", drinkOpts}},
                                                        Json{{"skuid", "302"}, {"title", ""}},
                                                        Json{{"skuid", "303"}, {"title", "Gone"}, {"available", false}}})}},
                            Json{{"cgid", "2"}, {"min_n", 2}, {"max_n", 3}, {"repeat", true},
                                 {"items", Json::array({Json{{"skuid", "401"}, {"title", "Fries"}},
                                                        Json{{"skuid", "402"}, {"title", "Salad"}}})}},
                            "not a group"})}}}});
}

TEST(ShopPickRulesTest, CombosDefaultsPicksAndErrors) {
    const ShopProductDetail d = comboProduct();
    EXPECT_EQ(shopPickComboGroups(d).size(), 2);
    EXPECT_EQ(shopPickItems(*shopPickComboGroups(d)[0]).size(), 1) << "untitled and unavailable items are left out";

    ShopPickState s = shopPickInitial(d, "0");
    // Combo items are keyed "group:item SKU", and their options add the option group and option to
    // that: "1:301:5:ice". The options are filled in because Tea itself is picked by default.
    EXPECT_EQ(s.comboItems, (QMap<QString, qint64>{{"1:301", 1}}));
    EXPECT_EQ(s.comboOptions, (QMap<QString, qint64>{{"1:301:5:ice", 1}}));
    const QDate today(2026, 3, 10);
    // One Tea passes although max_n of its group is 0. Group 2 has no default and needs 2
    // portions, so it is the one error.
    EXPECT_EQ(shopPickErrors(d, "0", s, today).keys(), (QStringList{"cg:2"}));
    EXPECT_EQ(shopPickErrors(d, "0", s, today).value("cg:2"), tr("shopc_pick_min", {{"n", "2"}}));

    // Two fries meet the minimum of group 2, the second Tea breaks group 1, and taking the ice
    // away leaves the required option group of Tea empty.
    ShopPickState::setCount(s.comboItems, "2:401", 2);
    ShopPickState::setCount(s.comboItems, "1:301", 2);
    ShopPickState::setCount(s.comboOptions, "1:301:5:ice", 0);
    const ShopPickErrors errors = shopPickErrors(d, "0", s, today);
    // The error of an item's options comes ahead of the error of the group that holds it, so this
    // order is not alphabetical.
    EXPECT_EQ(errors.keys(), (QStringList{"co:1:301:5", "cg:1"})) << "a group that repeats takes 2 of one item";
    EXPECT_EQ(errors.value("co:1:301:5"), tr("shopc_pick_required"));
    EXPECT_EQ(errors.value("cg:1"), tr("shopc_pick_max", {{"n", "0"}})) << "no repeat: 2 portions of one item";
    // Portions add up across the items of a group: 2 fries and 2 salads make 4, over the maximum
    // of 3.
    ShopPickState::setCount(s.comboItems, "2:402", 2);
    EXPECT_EQ(shopPickErrors(d, "0", s, today).value("cg:2"), tr("shopc_pick_max", {{"n", "3"}}));

    ShopPickState::setCount(s.comboOptions, "1:301:5:hot", 1);
    ShopPickState::setCount(s.comboItems, "2:402", 0);
    EXPECT_FALSE(s.comboItems.contains("2:402")) << "no entry counts 0";
    // Building the picks does not check them: Tea still counts 2, which the errors above refuse,
    // and is sent as it stands. The option goes out without its group id 5, and an item without
    // options keeps an empty array.
    EXPECT_EQ(shopPicksJson(d, "0", s),
              (Json{{"combo", Json::array({Json{{"cgid", "1"}, {"skuid", "301"}, {"n", 2},
                                                {"options", Json::array({Json{{"optid", "hot"}, {"n", 1}}})}},
                                           Json{{"cgid", "2"}, {"skuid", "401"}, {"n", 2}, {"options", Json::array()}}})}}));
}

// The number inputs have a bound on one side only, and as text. The days of a date input count
// from the date passed to shopPickErrors, so 5 starts tomorrow and 6 ends three days on.
ShopProductDetail withInputs() {
    return ShopProductDetail::fromJson(Json{
        {"optgroups", Json::array({Json{{"ogid", "4"}, {"pick", 2}, {"max_n", 3}, {"unit_max", 2},
                                        {"options", Json::array({option("a"), option("b")})}}})},
        {"inputs", Json::array({Json{{"inid", "1"}, {"type", "text"}, {"max_len", 3}},
                                Json{{"inid", "2"}, {"type", "text"}, {"required", true}},
                                Json{{"inid", "3"}, {"type", "number"}, {"min", "0"}},
                                Json{{"inid", "4"}, {"type", "number"}, {"max", "10"}},
                                Json{{"inid", "5"}, {"type", "date"}, {"days_min", 1}, {"days_max", 0}},
                                Json{{"inid", "6"}, {"type", "date"}, {"days_max", 3}},
                                Json{{"inid", "7"}, {"type", "image"}}})}});
}

TEST(ShopPickRulesTest, InputsAreCheckedOnTheirTrimmedValue) {
    const ShopProductDetail d = withInputs();
    EXPECT_EQ(shopPickInputs(d).size(), 6) << "a picture is not taken in a pick";
    // The date is passed in and not read from a clock, which keeps the date rows true on any day
    // the test runs.
    const QDate today(2026, 3, 10);
    struct Case {
        const char* inid;
        QString value;
        QString error;
    };
    // Length is counted in letters as a reader sees them: three thumbs with a skin tone are 12
    // UTF-16 units and still fit a limit of 3. Numbers are compared by value, so "10.000" is
    // within 10 and "-0.000" is not below 0. Input 6 sets no earliest day, yet yesterday is
    // refused. "2026-3-12" lies in range and fails for its form alone.
    const std::vector<Case> cases = {
        {"1", "   ", ""},
        {"1", QStringLiteral("e\u0301e\u0301e\u0301"), ""},  // three letters, each with a combining accent
        {"1", QStringLiteral("👍🏽👍🏽👍🏽"), ""},
        {"1", QStringLiteral("👍🏽👍🏽👍🏽👍🏽"), tr("shopc_pick_too_long", {{"n", "3"}})},
        {"1", " abcd ", tr("shopc_pick_too_long", {{"n", "3"}})},
        {"2", "  ", tr("shopc_pick_required")},
        {"3", "1e3", tr("shopc_pick_bad_number")},
        {"3", "5.", tr("shopc_pick_bad_number")},
        {"3", "-2", tr("shopc_pick_number_min", {{"n", "0"}})},
        {"3", "-0.000", ""},
        {"3", " 12.5 ", ""},
        {"4", "10.5", tr("shopc_pick_number_max", {{"n", "10"}})},
        {"4", "10.000", ""},
        {"4", "-99", ""},
        {"5", "2026-03-10", tr("shopc_pick_bad_date")},
        {"5", "2026-03-11", ""},
        {"5", "2030-01-01", ""},  // no latest date
        {"6", "2026-03-13", ""},
        {"6", "2026-03-14", tr("shopc_pick_bad_date")},
        {"6", "2026-03-09", tr("shopc_pick_bad_date")},
        {"6", "2026-02-30", tr("shopc_pick_bad_date")},
        {"6", "2026-3-12", tr("shopc_pick_bad_date")},
    };
    for (const Case& c : cases) {
        ShopPickState s;
        s.inputs.insert(QString::fromLatin1(c.inid), c.value);
        // Input 2 is required and is empty in most rows, so it reports its own error there; the
        // check reads only the key of the row's input.
        const ShopPickErrors errors = shopPickErrors(d, "0", s, today);
        const QString key = QStringLiteral("in:") + QString::fromLatin1(c.inid);
        EXPECT_EQ(errors.value(key), c.error) << c.inid << " '" << c.value.toStdString() << "'";
    }

    EXPECT_EQ(shopPickDate("2024-02-29"), QDate(2024, 2, 29));
    EXPECT_EQ(shopPickDate("2025-02-29"), std::nullopt);

    // The picture has a value in the state and is still left out, as pictures are no part of a
    // pick.
    ShopPickState s;
    s.inputs = {{"1", "  "}, {"2", " hi "}, {"7", "picture"}};
    s.options = {{"4:b", 2}};
    EXPECT_EQ(shopPicksJson(d, "0", s),
              (Json{{"options", Json::array({Json{{"optid", "b"}, {"n", 2}}})},
                    {"inputs", Json::array({Json{{"inid", "2"}, {"value", "hi"}}})}}))
        << "no group id, trimmed values, nothing for blanks or pictures";
    // With nothing but a blank there is neither an "options" nor an "inputs" key, so the result is
    // an empty object and not one with empty arrays.
    s = {};
    s.inputs = {{"1", "  "}};
    EXPECT_EQ(shopPicksJson(d, "0", s), Json::object());
}

TEST(ShopPickRulesTest, OrderableAndUnitPrice) {
    struct Case {
        Json product;
        Json sku;
        bool orderable;
    };
    const Json requiredImage = Json::array({Json{{"inid", "1"}, {"type", "image"}, {"required", true}}});
    const Json optionalImage = Json::array({Json{{"inid", "1"}, {"type", "image"}}});
    // A SKU's own deliveries value replaces the product's unless it is 0, as number or text: 1
    // with 8 is refused and 1 with "0" is not. A required picture blocks the order, since a pick
    // cannot carry one; an optional picture does not.
    const std::vector<Case> cases = {
        {Json{{"deliveries", 1}}, Json{{"deliveries", 8}}, false},
        {Json{{"deliveries", 1}}, Json{{"deliveries", "0"}}, true},
        {Json{{"deliveries", 8}}, Json{{"deliveries", 0}}, false},
        {Json{{"deliveries", 8}}, Json{{"deliveries", "12"}}, true},
        {Json{{"deliveries", 0}}, Json::object(), true},
        {Json{{"deliveries", 16}}, nullptr, false},
        {Json{{"inputs", optionalImage}}, Json::object(), true},
        {Json{{"inputs", requiredImage}}, Json::object(), false},
    };
    for (const Case& c : cases) {
        const ShopProductDetail d = ShopProductDetail::fromJson(c.product);
        // Null stands for no SKU at all, which leaves only the product's value to decide. An empty
        // object is a SKU that sets nothing.
        const std::optional<Json> sku = c.sku.is_null() ? std::nullopt : std::optional<Json>(c.sku);
        EXPECT_EQ(shopPickOrderable(d, sku), c.orderable) << c.product.dump() << " " << c.sku.dump();
    }
    // The price is read only from an object with unit_price. Plain text in its place, or no SKU,
    // gives an empty string.
    EXPECT_EQ(shopPickUnitPrice(Json{{"price", Json{{"unit_price", "1250"}}}}), "1250");
    EXPECT_EQ(shopPickUnitPrice(Json{{"price", "1250"}}), "");
    EXPECT_EQ(shopPickUnitPrice(std::nullopt), "");
}

}  // namespace
}  // namespace zk
