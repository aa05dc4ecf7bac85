/*
 * Checks how template rules turn entered values into hints. A rule has a condition under "if" and
 * an effect under "then"; shopTplRuleHints() walks the rules in order and adds a hint for an
 * effect that applies or isn't met. A hint carries the field's key, a text key and a number, which
 * holds the age for age hints and 0 in the others. Malformed rules are passed over without an
 * error.
 */
#include "models/shop/common/shop_tpl_rules.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

Json rule(Json cond, Json then) {
    return Json{{"if", std::move(cond)}, {"then", std::move(then)}};
}

// Gives one hint whatever the values are, so the number of hints tells whether the condition held.
const Json kAge = Json{{"age_min", 18}};

}  // namespace

TEST(ShopTplRulesTest, Conditions) {
    struct Case {
        Json cond;
        Json value;  // under "k"; null leaves it out
        bool hit;
    };
    // Bounds are inclusive, and number texts compare as numbers. Text that isn't a number makes
    // the test miss instead of counting as 0: otherwise 150 would pass "gte abc" and -5 would pass
    // "lte x". A missing value isn't 0 either, but it does equal null. "has" needs a list and is
    // met by one common entry; it compares 5 and "5" as equal.
    const Case cases[] = {
        {Json{{"key", "k"}, {"gte", 100}}, 100, true},
        {Json{{"key", "k"}, {"gte", 100}}, "150", true},
        {Json{{"key", "k"}, {"gte", 100}}, 99, false},
        {Json{{"key", "k"}, {"gte", "abc"}}, 150, false},
        {Json{{"key", "k"}, {"gte", 1}}, "many", false},
        {Json{{"key", "k"}, {"lte", "2.5"}}, 2.5, true},
        {Json{{"key", "k"}, {"lte", 2}}, 3, false},
        {Json{{"key", "k"}, {"lte", "x"}}, -5, false},
        {Json{{"key", "k"}, {"lte", 2}}, nullptr, false},
        {Json{{"key", "k"}, {"has", {"red"}}}, "red", true},
        {Json{{"key", "k"}, {"has", {"red"}}}, Json{"blue", "red"}, true},
        {Json{{"key", "k"}, {"has", {"red"}}}, Json{"blue"}, false},
        {Json{{"key", "k"}, {"has", "red"}}, "red", false},
        {Json{{"key", "k"}, {"has", {5}}}, "5", true},
        // The first test present decides.
        {Json{{"key", "k"}, {"has", {"x"}}, {"eq", "red"}}, "red", false},
        {Json{{"key", "k"}, {"eq", "5"}}, 5, true},
        {Json{{"key", "k"}, {"eq", nullptr}}, nullptr, true},
        {Json{{"key", "k"}, {"eq", "null"}}, nullptr, false},
        {Json{{"key", "k"}}, "red", false},
        {Json{{"key", "other"}, {"eq", "red"}}, "red", false},
    };
    for (const Case& c : cases) {
        Json values = Json::object();
        // A null row leaves the key out altogether, so the condition meets a missing value.
        if (!c.value.is_null()) values["k"] = c.value;
        const auto hints = shopTplRuleHints(Json{rule(c.cond, kAge)}, values);
        EXPECT_EQ(hints.size(), c.hit ? 1 : 0) << c.cond.dump() << " on " << c.value.dump();
    }
}

TEST(ShopTplRulesTest, EmptyOrOddRulesGiveNothing) {
    const Json values = {{"k", "red"}};
    // An empty or missing condition never holds; it does not mean "in any case".
    for (const Json& r : {rule(Json::object(), kAge), Json{{"then", kAge}}, rule("x", kAge), Json("rule"), Json(3)})
        EXPECT_TRUE(shopTplRuleHints(Json{r}, values).isEmpty()) << r.dump();
    EXPECT_TRUE(shopTplRuleHints("rules", values).isEmpty());
    // The condition holds here, but the effect isn't an object.
    EXPECT_TRUE(shopTplRuleHints(Json{rule(Json{{"key", "k"}, {"eq", "red"}}, "x")}, values).isEmpty());
}

TEST(ShopTplRulesTest, AgeHints) {
    const Json cond = {{"key", "k"}, {"eq", "red"}};
    // Fractions are cut, 17.9 to 17. What can't be read, or is too large for the integer, becomes
    // 0.
    const std::pair<Json, qint64> ages[] = {{"18", 18}, {17.9, 17}, {"x", 0}, {nullptr, 0}, {"1e300", 0}};
    for (const auto& [age, n] : ages) {
        // The presence of age_min decides, even when it is null: the hint is an age hint with an
        // empty key, and the key and requirement beside it play no part.
        const auto hints = shopTplRuleHints(Json{rule(cond, Json{{"age_min", age}, {"key", "k"}, {"required", true}})},
                                            Json{{"k", "red"}});
        ASSERT_EQ(hints.size(), 1) << age.dump();
        EXPECT_EQ(hints[0], (ShopRuleHint{"", "shopp_rule_age", n})) << age.dump();
    }
}

TEST(ShopTplRulesTest, EffectHints) {
    // Holds in each row, because the loop puts "on" into the values.
    const Json always = {{"key", "on"}, {"eq", true}};
    struct Case {
        Json then;
        Json value;  // under "f"; null leaves it out
        const char* textKey;  // nullptr: no hint
    };
    // Blank text and an empty list count as missing, while 0 is a value. The requirement must be a
    // real true; 1 has no effect. One common entry satisfies "in", and one is enough to break
    // "not_in". In the last row "in" is met, so the check goes on to "not_in" and reports that.
    const Case cases[] = {
        {Json{{"key", "f"}, {"required", true}}, nullptr, "shopp_rule_required"},
        {Json{{"key", "f"}, {"required", true}}, "  ", "shopp_rule_required"},
        {Json{{"key", "f"}, {"required", true}}, Json::array(), "shopp_rule_required"},
        {Json{{"key", "f"}, {"required", true}}, 0, nullptr},
        {Json{{"key", "f"}, {"required", 1}}, nullptr, nullptr},
        // A met requirement goes on to the other checks of the rule.
        {Json{{"key", "f"}, {"required", true}, {"eq", "x"}}, "y", "shopp_rule_eq"},
        {Json{{"key", "f"}, {"eq", 5}}, "5", nullptr},
        {Json{{"key", "f"}, {"eq", 5}}, nullptr, "shopp_rule_eq"},
        {Json{{"key", "f"}, {"in", {"b"}}}, Json{"a", "b"}, nullptr},
        {Json{{"key", "f"}, {"in", {"b"}}}, "c", "shopp_rule_in"},
        {Json{{"key", "f"}, {"in", "b"}}, "c", nullptr},
        {Json{{"key", "f"}, {"not_in", {"b"}}}, Json{"a", "b"}, "shopp_rule_not_in"},
        {Json{{"key", "f"}, {"not_in", {"b"}}}, "a", nullptr},
        {Json{{"key", "f"}, {"in", {"a"}}, {"not_in", {"a"}}}, "a", "shopp_rule_not_in"},
    };
    for (const Case& c : cases) {
        Json values = {{"on", true}};
        if (!c.value.is_null()) values["f"] = c.value;
        const auto hints = shopTplRuleHints(Json{rule(always, c.then)}, values);
        // Rows without a hint stop here, since the code below needs a text key to build the
        // expected hint.
        if (!c.textKey) {
            EXPECT_TRUE(hints.isEmpty()) << c.then.dump();
            continue;
        }
        ASSERT_EQ(hints.size(), 1) << c.then.dump();
        EXPECT_EQ(hints[0], (ShopRuleHint{"f", c.textKey, 0})) << c.then.dump();
    }
}

TEST(ShopTplRulesTest, HintsFollowRuleOrder) {
    // With a = 1 the first rule holds and b is missing, the second holds as 1 >= 0, and the third
    // fails as 1 <= 0 is false. That leaves two hints, in the order of their rules.
    const Json rules = {rule(Json{{"key", "a"}, {"eq", 1}}, Json{{"key", "b"}, {"required", true}}),
                        rule(Json{{"key", "a"}, {"gte", 0}}, Json{{"age_min", 21}}),
                        rule(Json{{"key", "a"}, {"lte", 0}}, Json{{"age_min", 30}})};
    EXPECT_EQ(shopTplRuleHints(rules, Json{{"a", 1}}),
              (QList<ShopRuleHint>{{"b", "shopp_rule_required", 0}, {"", "shopp_rule_age", 21}}));
}

}  // namespace zk::test
