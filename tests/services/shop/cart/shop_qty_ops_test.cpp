// The quantity arithmetic over the grids and bounds the steppers meet.
#include "services/shop/cart/shop_qty_ops.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zk {
namespace shop_qty_ops_test {

// Results lie on the grid that starts at min and goes up by step, rounded down and written with
// `scale` decimals.
TEST(ShopQtyMathTest, ClampAndAddLandOnTheGrid) {
    struct Case {
        const char* value;
        int n;  // 0: clamp only
        const char* min;
        const char* max;
        const char* step;
        int scale;
        const char* hardMax;
        const char* want;
    };
    // With min 1 and step 2 the grid is 1, 3, 5, 7, so 8 becomes 7. A max of "0" means none, and
    // an empty step is the smallest unit of the scale: 2.57 at scale 1 gives 2.5. In the last
    // group a step of 0.05 at scale 1 becomes 0.1, so 0.2 goes to 0.3.
    const Case cases[] = {
        {"8", 0, "1", "0", "2", 0, "1000000", "7"},
        {"0", 0, "1", "0", "2", 0, "1000000", "1"},
        {"abc", 0, "1", "0", "2", 0, "1000000", "1"},
        {"9", 0, "1", "5", "2", 0, "1000000", "5"},
        {"2000000", 0, "1", "0", "", 0, "1000000", "1000000"},
        {"1.3", 0, "0.5", "0", "0.5", 1, "1000000", "1.0"},
        {"2.57", 0, "1", "0", "", 1, "1000000", "2.5"},
        {"1.3", 0, "0.5", "0", "0.25", 2, "1000000", "1.25"},
        {"3", 0, "1", "0.5", "1", 0, "1000000", "3"},              // a maximum below min is ignored
        {"2000000", 0, "1", "0.5", "1", 0, "1000000", "1000000"},  // ...so the hard maximum bounds
        {"3", 1, "1", "0", "1", 0, "1000000", "4"},
        {"0.5", 1, "0.5", "0", "0.5", 1, "1000000", "1.0"},
        {"0.5", -1, "0.5", "0", "0.5", 1, "1000000", "0.5"},
        {"4", 1, "1", "5", "3", 0, "1000000", "4"},  // the next step would pass the bound
        {"x", 0, "abc", "0", "1", 0, "1000000", "1"},
        // A minimum or step finer than the scale is raised to its grain.
        {"0.5", 0, "0.5", "0", "0.5", 0, "1000000", "1"},
        {"1", 1, "0.5", "0", "0.5", 0, "1000000", "2"},
        {"", 0, "0.5", "0", "1", 0, "1000000", "1"},
        {"0.2", 1, "0.05", "0", "0.05", 1, "1000000", "0.3"},
        {"2", 1, "1", "0", "0.5", 0, "1000000", "3"},
    };
    for (const Case& c : cases) {
        const QString got = c.n == 0 ? ShopQtyMath::clamp(c.value, c.min, c.max, c.step, c.scale, c.hardMax)
                                     : ShopQtyMath::add(c.value, c.n, c.min, c.max, c.step, c.scale, c.hardMax);
        EXPECT_EQ(got, c.want) << c.value << " n=" << c.n << " min=" << c.min << " max=" << c.max << " step=" << c.step
                               << " scale=" << c.scale;
    }
}

TEST(ShopQtyMathTest, RuleOpsBoundsPatternsAndRangeErrors) {
    ShopQtyRule r;
    r.max = "5";
    const ShopQtyRuleOps ops{r};
    EXPECT_EQ(ops.clamp("9", "1000000"), "5");
    // A value already above the maximum cannot go up either, while 4 can still reach 5.
    EXPECT_FALSE(ops.canPlus("9", "1000000"));
    EXPECT_TRUE(ops.canPlus("4", "1000000"));
    EXPECT_TRUE(ops.atMin("1"));
    EXPECT_FALSE(ops.atMin("2"));
    EXPECT_EQ(ops.inputPattern(), QRegularExpression::anchoredPattern("\\d*"));

    ShopQtyRule two;
    two.scale = 2;
    const ShopQtyRuleOps twoOps{two};
    // The fraction may have no digits, so "1." is accepted while the user is still typing. The
    // empty text matches too, so the field can be cleared.
    EXPECT_EQ(twoOps.inputPattern(), QRegularExpression::anchoredPattern("\\d*(\\.\\d{0,2})?"));
    const TextInputFormatter f = twoOps.formatter();
    // The formatter takes the old and the new text with their cursors. An edit that does not match
    // the pattern gives the old text back whole.
    EXPECT_EQ(f({"1.2", 3}, {"1.23", 4}).text, "1.23");
    EXPECT_EQ(f({"1.23", 4}, {"1.234", 5}).text, "1.23") << "a third decimal is refused at scale 2";
    EXPECT_EQ(f({"1", 1}, {"1a", 2}).text, "1");
    EXPECT_EQ(f({"1", 1}, {"1\n", 2}).text, "1") << "a final line break is no digit";

    // At scale 0 the minimum of 0.5 is raised to 1. So 1 is the lowest value, and plus leads to 2.
    ShopQtyRule half;
    half.min = "0.5";
    const ShopQtyRuleOps halfOps{half};
    EXPECT_TRUE(halfOps.canPlus("1", "1000000")) << "a minimum finer than the scale leaves the plus alive";
    EXPECT_TRUE(halfOps.atMin("1"));

    // The arguments are a minimum and a maximum. A maximum of "0" sets no bound, so 5 with 0 is a
    // valid range while 5 with 3 is not.
    EXPECT_EQ(ShopQtyMath::rangeError("abc", "0"), "shopp_qty_bad");
    EXPECT_EQ(ShopQtyMath::rangeError("5", "3"), "shopp_qty_range_err");
    EXPECT_EQ(ShopQtyMath::rangeError("5", "0"), std::nullopt);
    EXPECT_TRUE(shopQtyIsZero(""));
    EXPECT_TRUE(shopQtyIsZero("0.000"));
    EXPECT_FALSE(shopQtyIsZero("0.001"));
}

}  // namespace shop_qty_ops_test
}  // namespace zk
