// The order list's tables: tab names and labels, and the lower bound of each
// time range of the filter sheet.
#include "features/shop/order/shop_order_list_rules.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Checks the order list's lookup functions, where unknown names and indexes out of range fall back
// to the all entry instead of failing, and where each range is counted from a now passed in, so
// the expected bounds are exact.
TEST(ShopOrderListRulesTest, TabsAndTheirLabels) {
    EXPECT_EQ(shopOrderTabName(3), "receive");
    EXPECT_EQ(shopOrderTabName(6), "all") << "out of range";
    EXPECT_EQ(shopOrderTabName(-1), "all");
    EXPECT_EQ(shopOrderTabIndex(QStringLiteral("aftersale")), 5);
    EXPECT_EQ(shopOrderTabIndex(QStringLiteral("Receive")), 0) << "names are exact";
    EXPECT_EQ(shopOrderTabLabelKey(QStringLiteral("review")), "shopo_tab_review");
    EXPECT_EQ(shopOrderTabLabelKey(QStringLiteral("refunds")), "shopo_tab_all");
}

TEST(ShopOrderListRulesTest, EachRangeCountsBackFromNow) {
    const qint64 now = 1'800'000'000'000;
    // The bounds lie 30, 92 and 366 days of 86,400,000 ms before now, so the ranges have fixed
    // lengths and do not follow the calendar; all gives 0.
    const struct {
        ShopOrderRange range;
        const char* name;
        qint64 from;
    } cases[] = {{ShopOrderRange::all, "all", 0},
                 {ShopOrderRange::d30, "d30", now - 2'592'000'000},
                 {ShopOrderRange::m3, "m3", now - 7'948'800'000},
                 {ShopOrderRange::y1, "y1", now - 31'622'400'000}};
    for (const auto& k : cases) {
        EXPECT_EQ(shopOrderFromOf(k.range, now), k.from) << k.name;
        EXPECT_EQ(shopOrderRangeName(k.range), QString::fromLatin1(k.name));
        EXPECT_EQ(shopOrderRangeOf(QString::fromLatin1(k.name)), k.range);
    }
    EXPECT_EQ(shopOrderRangeOf(QStringLiteral("d7")), ShopOrderRange::all);
    // The comparison includes the order, in which 5 stands before 4.
    EXPECT_EQ(shopOrderFilterMethods(), QList<int>({0, 1, 2, 3, 5, 4})) << "balance-paid orders are listed too";
}

}  // namespace
}  // namespace zk
