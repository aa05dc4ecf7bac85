/*
 * Checks how amounts held as text in the smallest unit become price pieces with a size and weight
 * each, and how asset amounts become one line of text. The sizes tested in the ladder are the ones
 * that the pieces then use.
 */
#include "models/shop/common/shop_price_text.h"

#include <gtest/gtest.h>

namespace zk::test {

using Span = ShopPriceSpan;

TEST(ShopPriceTextTest, SizeLadder) {
    const std::tuple<int, int, int> cases[] = {{20, 16, 14}, {14, 11, 10}, {16, 12, 11}, {28, 20, 16}, {12, 10, 10}};
    for (const auto& [size, minor, tiny] : cases) {
        EXPECT_EQ(ShopPriceLook::minorOf(size), minor) << size;
        EXPECT_EQ(ShopPriceLook::tinyOf(size), tiny) << size;
    }
    // Below the lowest level the result is still 10, and above the highest it stops at 28.
    EXPECT_EQ(ShopPriceLook::levelAtMost(3), 10);
    EXPECT_EQ(ShopPriceLook::levelAtMost(100), 28);
}

TEST(ShopPriceTextTest, Pieces) {
    // 1250 splits into "12" at the full size and weight, with the currency and ".50" at the minor
    // size 16 and weight 600. JPY has no decimals, so its 500 stays whole.
    EXPECT_EQ(*ShopPriceLook::spans("1250", "MYR", false, false, 20, "", 700),
              (QList<Span>{{"MYR ", 16, 600}, {"12", 20, 700}, {".50", 16, 600}}));
    EXPECT_EQ(*ShopPriceLook::spans("500", "JPY", false, false, 14, "", 600),
              (QList<Span>{{"JPY ", 11, 600}, {"500", 14, 600}}));
    EXPECT_EQ(ShopPriceLook::parts("-1250", "MYR")->prefix, "-MYR ");
    // Points are whole, as checkout counts them: 349 points, not 3.49.
    EXPECT_EQ(*ShopPriceLook::spans("349", "PTS", false, false, 20, "", 700),
              (QList<Span>{{"PTS ", 16, 600}, {"349", 20, 700}}));
    // An amount that is not a whole number gives no result at all, so test it before
    // dereferencing.
    for (const char* odd : {"12.5", "", "abc"})
        EXPECT_FALSE(ShopPriceLook::spans(odd, "MYR", false, false, 14, "", 600));

    // Without a translator the range wording is its key, which has no marker: the price alone.
    EXPECT_EQ(ShopPriceLook::spans("500", "JPY", false, true, 14, "", 600)->size(), 2);
    const QList<Span> each = *ShopPriceLook::spans("500", "JPY", true, false, 14, "", 600);
    EXPECT_EQ(each.last(), (Span{"shop_price_each", 10, 400}));

    // A list price of 1500 is above 1250, so it is added as a faded last piece.
    const QList<Span> listed = *ShopPriceLook::spans("1250", "MYR", false, false, 14, "1500", 600);
    EXPECT_EQ(listed.last(), (Span{"  MYR 15.00", 11, 400, Span::Tone::Faded, true}));
    // Equal, lower, unreadable or empty list prices add nothing, leaving the three pieces of the
    // price.
    for (const char* notHigher : {"1250", "1000", "15.0", ""})
        EXPECT_EQ(ShopPriceLook::spans("1250", "MYR", false, false, 14, notHigher, 600)->size(), 3) << notHigher;
}

TEST(ShopPriceTextTest, AmountDisplay) {
    ShopAmount pts;
    pts.asset = "PTS";
    pts.decimals = 2;
    pts.amount = "1234";
    EXPECT_EQ(shopAmountDisplay(pts), "12.34 balance_points");
    pts.amount = "1200";
    // Trailing zeros go, and the decimal point with them.
    EXPECT_EQ(shopAmountDisplay(pts), "12 balance_points");
    pts.amount = "1000";
    pts.decimals = 3;
    EXPECT_EQ(shopAmountDisplay(pts), "1 balance_points");
    ShopAmount usdt;
    usdt.network = "tron";
    usdt.symbol = "USDT";
    usdt.decimals = 6;
    usdt.amount = "1500000";
    EXPECT_EQ(shopAmountDisplay(usdt), "1.5 USDT");
    // "1.5" is not a whole count of minor units, so it shows as zero.
    EXPECT_EQ(shopAmountDisplay(ShopAmount::ofFiat("1.5", "MYR")), "MYR 0.00");
}

}  // namespace zk::test
