// The option tiles' rule: what a tap, a long press or the minus does under
// single and multiple choice, counting tiles or portions; its title text;
// the columns for a width.
#include "services/shop/cart/shop_tile_rule.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_tile_rule_test {

// Each text as its key and parameters, so the test sees what was asked for.
class ParamTexts : public Translator {
public:
    // The object registers itself while it lives, and the destructor clears the binding to null
    // instead of putting an earlier translator back. A test that reads translated texts must
    // therefore keep its ParamTexts alive until the last of them is read.
    ParamTexts() { Registry::instance().bind<Translator>(this); }
    ~ParamTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // QMap iterates in key order, so parameters appear sorted by name however the caller
        // inserted them: max, then min, then u. A value that is itself a translated text keeps its
        // own brackets, which is how the expected strings come to be nested.
        QStringList parts{key};
        for (auto it = params.cbegin(); it != params.cend(); ++it) parts.append(it.key() + "=" + it.value());
        return "[" + parts.join(' ') + "]";
    }
};

// The braces fill multi, min, max, each and counting in that order. A single choice has max fixed
// at 1 and counts tiles, so only min (may it be empty) and each (how many of the one tile) vary.
ShopTileRule single(int min, int each = 1) { return {false, min, 1, each, ShopTileCount::items}; }
ShopTileRule multi(int min, int max, int each, ShopTileCount counting) { return {true, min, max, each, counting}; }

using Counts = ShopTileCounts;
// No value means that the action changes nothing. It differs from an empty Counts{}, which means
// that the action took the last tile off.
std::optional<Counts> none() { return std::nullopt; }

TEST(ShopTileRuleTest, TapsAndMinusUnderEachRule) {
    const ShopTileRule spec{false, 1, 1, 1, ShopTileCount::portions};
    // The max of 1 limits the number of different tiles, while each lets that one tile go up to 3.
    const ShopTileRule threeOfOne = single(0, 3);
    const ShopTileRule twoTiles = multi(0, 2, 1, ShopTileCount::items);
    // Here max limits the sum over all tiles: {a 3, b 2} makes 5 and is full, although only two
    // tiles are chosen and neither has reached its own limit of 5.
    const ShopTileRule fivePortions = multi(0, 5, 5, ShopTileCount::portions);
    const ShopTileRule noLimit = multi(0, 0, 1, ShopTileCount::items);
    struct Case {
        const char* what;
        ShopTileRule rule;
        Counts counts;
        const char* id;
        bool minus;
        std::optional<Counts> want;
    };
    // The same tap on a chosen tile has three outcomes. With each above 1 it adds one until a
    // limit stops it; with each 1 it removes the tile when the rule lets it go; otherwise it gives
    // no value. Under twoTiles, tapping a in {a 1, b 1} leaves {b 1}, while tapping c there is
    // refused.
    const Case cases[] = {
        {"a spec value stays when tapped again", spec, {{"a", 1}}, "a", false, none()},
        {"another spec value replaces it", spec, {{"a", 1}}, "b", false, Counts{{"b", 1}}},
        {"an optional single choice clears", single(0), {{"a", 1}}, "a", false, Counts{}},
        {"a required single choice stays", single(1), {{"a", 1}}, "a", false, none()},
        {"single with each 3 counts up", threeOfOne, {{"a", 1}}, "a", false, Counts{{"a", 2}}},
        {"...to 3", threeOfOne, {{"a", 2}}, "a", false, Counts{{"a", 3}}},
        {"...and no further", threeOfOne, {{"a", 3}}, "a", false, none()},
        {"single: another tile starts again at 1", threeOfOne, {{"a", 3}}, "b", false, Counts{{"b", 1}}},
        {"minus counts down", threeOfOne, {{"a", 3}}, "a", true, Counts{{"a", 2}}},
        {"minus at 1 removes", threeOfOne, {{"a", 1}}, "a", true, Counts{}},
        {"minus of an unchosen tile does nothing", threeOfOne, {{"a", 1}}, "b", true, none()},
        {"a full multi ignores a new tile", twoTiles, {{"a", 1}, {"b", 1}}, "c", false, none()},
        {"a chosen tile without portions goes", twoTiles, {{"a", 1}, {"b", 1}}, "a", false, Counts{{"b", 1}}},
        {"a free multi takes a new tile", twoTiles, {{"a", 1}}, "c", false, Counts{{"a", 1}, {"c", 1}}},
        {"full by portions: a chosen tile stays", fivePortions, {{"a", 3}, {"b", 2}}, "a", false, none()},
        {"full by portions: minus still works", fivePortions, {{"a", 3}, {"b", 2}}, "b", true, Counts{{"a", 3}, {"b", 1}}},
        {"portions count up while room", fivePortions, {{"a", 3}}, "a", false, Counts{{"a", 4}}},
        {"max 0 is no limit", noLimit, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}, "e", false,
         Counts{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}}},
    };
    for (const Case& c : cases) {
        // The copy is taken first so that a tap or minus which edited the passed map, instead of
        // returning a new one, would be noticed.
        const Counts before = c.counts;
        const std::optional<Counts> got = c.minus ? c.rule.minus(c.counts, c.id) : c.rule.tap(c.counts, c.id);
        EXPECT_EQ(got, c.want) << c.what;
        EXPECT_EQ(c.counts, before) << c.what << ": the given counts are kept";
    }
}

TEST(ShopTileRuleTest, FullGreyedAndPortions) {
    const ShopTileRule twoTiles = multi(0, 2, 1, ShopTileCount::items);
    // Two chosen tiles meet the max of 2, so c is greyed, but a has to stay tappable or the buyer
    // could not take it off again.
    EXPECT_TRUE(twoTiles.full({{"a", 1}, {"b", 1}}));
    EXPECT_TRUE(twoTiles.greyed({{"a", 1}, {"b", 1}}, "c"));
    EXPECT_FALSE(twoTiles.greyed({{"a", 1}, {"b", 1}}, "a")) << "a chosen tile is never greyed";
    EXPECT_FALSE(twoTiles.greyed({{"a", 1}}, "c"));

    const ShopTileRule fivePortions = multi(0, 5, 5, ShopTileCount::portions);
    // The same counts give different totals: counting portions adds 3 + 2 = 5, counting items sees
    // two tiles. With max 5 the first is full and the second is not.
    EXPECT_EQ(fivePortions.total({{"a", 3}, {"b", 2}}), 5);
    EXPECT_TRUE(fivePortions.greyed({{"a", 3}, {"b", 2}}, "c"));
    EXPECT_EQ(multi(0, 5, 5, ShopTileCount::items).total({{"a", 3}, {"b", 2}}), 2);

    EXPECT_FALSE(multi(0, 0, 1, ShopTileCount::portions).full({{"a", 50}})) << "max 0 never fills";
    // A full single choice would grey the other tiles and block the tap that replaces the chosen
    // one.
    EXPECT_FALSE(single(1).full({{"a", 1}})) << "a single choice is never full";
    EXPECT_FALSE(single(1).greyed({{"a", 1}}, "b")) << "a single choice greys nothing";

    EXPECT_TRUE(single(0, 3).portions()) << "single, counting items, more than one of a tile";
    // With max 1 counted in portions there is room for one portion in total, so an each of 3 has
    // no effect and the tile needs no count. The extra parentheses keep the commas inside the
    // braces from splitting the macro's argument.
    EXPECT_FALSE((ShopTileRule{false, 0, 1, 3, ShopTileCount::portions}.portions()));
    EXPECT_TRUE(multi(0, 5, 2, ShopTileCount::portions).portions());
    EXPECT_FALSE(multi(0, 5, 1, ShopTileCount::items).portions());
}

TEST(ShopTileRuleTest, RuleTexts) {
    ParamTexts texts;
    // The unit agrees with the count it follows.
    const auto item = [](int n) {
        // One has a text key of its own and other numbers share the general key, so item(1) and
        // item(3) differ in key as well as in n.
        return QString(n == 1 ? "[shop_tiles_u_item_one n=1]" : "[shop_tiles_u_item n=%1]").arg(n);
    };
    const auto serving = [](int n) {
        return QString(n == 1 ? "[shop_tiles_u_serving_one n=1]" : "[shop_tiles_u_serving n=%1]").arg(n);
    };
    struct Case {
        ShopTileRule rule;
        QString want;
    };
    // The wording follows from min and max: equal gives must_n, min 0 with a max gives upto, and
    // both 0 gives optional. A min without a max gives must_min, and so does a max below min, as
    // with 3 and 2. In a range the unit agrees with the max, so 1 to 4 ends in serving(4). Only
    // the rule counting items with each 2 is wrapped in with_each; the one counting portions with
    // each 4 is not.
    const Case cases[] = {
        {single(1), "[shop_tiles_must_n n=1 u=" + item(1) + "]"},
        {single(0), "[shop_tiles_upto n=1 u=" + item(1) + "]"},
        {multi(0, 3, 1, ShopTileCount::items), "[shop_tiles_upto n=3 u=" + item(3) + "]"},
        {multi(0, 0, 1, ShopTileCount::items), "[shop_tiles_optional]"},
        {multi(2, 0, 1, ShopTileCount::items), "[shop_tiles_must_min n=2 u=" + item(2) + "]"},
        {multi(3, 2, 1, ShopTileCount::items), "[shop_tiles_must_min n=3 u=" + item(3) + "]"},
        {multi(2, 2, 1, ShopTileCount::items), "[shop_tiles_must_n n=2 u=" + item(2) + "]"},
        {multi(1, 4, 4, ShopTileCount::portions), "[shop_tiles_must_range max=4 min=1 u=" + serving(4) + "]"},
        {multi(1, 3, 2, ShopTileCount::items),
         "[shop_tiles_with_each n=2 rule=[shop_tiles_must_range max=3 min=1 u=" + item(3) + "]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rule.text(), c.want) << c.rule.multi << " " << c.rule.min << " " << c.rule.max;

    // Without the rule the name comes back as it is; with it, the rule's text is nested into the
    // title's own text.
    EXPECT_EQ(ShopTileRule::titleText("Size", single(1), false), "Size");
    EXPECT_EQ(ShopTileRule::titleText("Size", single(1), true),
              "[shop_tiles_title name=Size rule=[shop_tiles_must_n n=1 u=" + item(1) + "]]");
}

TEST(ShopTileRuleTest, ColumnsForAWidth) {
    struct Case {
        double width, scale;
        int want;
    };
    // The result stays between 1 and 4: width 0 still gives one column and 2000 gives no more than
    // four. At scale 1 the step from three to four lies above 400 and no higher than 416. A larger
    // scale makes fewer columns fit, so 416 drops from four to two at scale 2, and scale 3 still
    // gives two.
    const Case cases[] = {
        {400, 1, 3}, {416, 1, 4}, {50, 1, 1}, {0, 1, 1}, {2000, 1, 4},
        {416, 3, 2}, {416, 2, 2}, {416, 0.5, 4}, {200, 1.5, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopTileRule::columnsFor(c.width, c.scale), c.want) << c.width << " @" << c.scale;
}

}  // namespace shop_tile_rule_test
}  // namespace zk
