// The statistics page's figures: UTC day labels, totals' texts and columns,
// distribution order and fill, the charts' range, bars and picked day.
#include "services/content/ugc/ugc_stats_rules.h"

#include <gtest/gtest.h>

namespace zk::ugc_stats_rules_test {

TEST(UgcStatsRulesTest, DayLabelsAndTotalsTexts) {
    EXPECT_EQ(ugcUtcDay(0), QStringLiteral("01-01"));
    EXPECT_EQ(ugcUtcDay(1709251200000), QStringLiteral("03-01"));
    EXPECT_EQ(ugcUtcDay(1709251200000 - 1), QStringLiteral("02-29"));

    EXPECT_EQ(ugcStatsDelta(5), QStringLiteral("+5"));
    EXPECT_EQ(ugcStatsDelta(0), QStringLiteral("0"));
    EXPECT_EQ(ugcStatsDelta(-2), QStringLiteral("-2"));
    EXPECT_EQ(ugcFollowupRatio(8, 3), std::optional<QString>(QStringLiteral("37.5%")));
    EXPECT_EQ(ugcFollowupRatio(0, 3), std::nullopt);
    EXPECT_EQ(ugcFollowupRatio(8, std::nullopt), std::nullopt);
    EXPECT_EQ(ugcFollowupRatio(std::nullopt, 1), std::nullopt);
    EXPECT_EQ(ugcStatsColumns(519), 2);
    EXPECT_EQ(ugcStatsColumns(520), 3);
    EXPECT_EQ(ugcChartFigure(4.456, true), QStringLiteral("4.46"));
    EXPECT_EQ(ugcChartFigure(6.5, false), QStringLiteral("7"));
}

TEST(UgcStatsRulesTest, DistributionsSortByCountAndNameEmptyBucketsByTheirId) {
    const QList<UgcStatBar> bars = ugcStatBars({{QStringLiteral("a"), QStringLiteral("Fast"), 3},
                                                {QStringLiteral("b"), QString(), 7},
                                                {QStringLiteral("c"), QStringLiteral("Late"), 0}});
    ASSERT_EQ(bars.size(), 3);
    EXPECT_EQ(bars[0].label, QStringLiteral("b"));
    EXPECT_DOUBLE_EQ(bars[0].fill, 1.0);
    EXPECT_EQ(bars[1].id, QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(bars[1].fill, 3.0 / 7.0);
    EXPECT_EQ(bars[2].id, QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(bars[2].fill, 0.0);
    // Every count 0: the scale is 1, nothing is filled.
    EXPECT_DOUBLE_EQ(ugcStatBars({{QStringLiteral("x"), QString(), 0}}).first().fill, 0.0);
}

TEST(UgcStatsRulesTest, ChartRangesBarsAndPicks) {
    using V = std::vector<std::optional<double>>;
    struct Case {
        const char* name;
        V values;
        bool score;
        std::optional<std::pair<double, double>> range;
    };
    const std::vector<Case> cases = {
        {"flat trend pads half a star then a tenth", {4.5, 4.5, 4.5}, true, std::pair{3.9, 5.1}},
        {"trend gets a tenth of its span", {3.0, std::nullopt, 5.0}, true, std::pair{2.8, 5.2}},
        {"all-zero counts span 0 to 1", {0.0, 0.0}, false, std::pair{0.0, 1.0}},
        {"counts hold 0", {2.0, 6.0}, false, std::pair{0.0, 6.0}},
        {"negative counts hold 0 too", {-3.0, -1.0}, false, std::pair{-3.0, 0.0}},
        {"no value draws nothing", {std::nullopt}, true, std::nullopt},
        {"empty series draws nothing", {}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UgcChartRange> r = ugcChartRange(c.values, c.score);
        ASSERT_EQ(r.has_value(), c.range.has_value());
        if (!r) continue;
        EXPECT_NEAR(r->lo, c.range->first, 1e-9);
        EXPECT_NEAR(r->hi, c.range->second, 1e-9);
    }
    // A flat trend sits in the middle.
    const UgcChartRange flat = *ugcChartRange({4.5}, true);
    EXPECT_NEAR(flat.y(4.5, 160), 80, 1e-9);

    const UgcChartRange counts{0, 10};
    double radius = -1;
    // One day only: the slot is the width, the bar at most 16 wide and centred.
    const QRectF one = ugcChartBar(0, 1, 300, 160, counts, 5, &radius);
    EXPECT_DOUBLE_EQ(one.width(), 16);
    EXPECT_DOUBLE_EQ(one.center().x(), 150);
    EXPECT_DOUBLE_EQ(one.top(), 80);
    EXPECT_DOUBLE_EQ(one.bottom(), 160);
    EXPECT_DOUBLE_EQ(radius, 4);
    // Narrow slots: at least 1 wide, the radius half of it.
    const QRectF thin = ugcChartBar(3, 300, 300, 160, counts, 10, &radius);
    EXPECT_DOUBLE_EQ(thin.width(), 1);
    EXPECT_DOUBLE_EQ(radius, 0.5);
    EXPECT_TRUE(ugcChartBar(0, 4, 300, 160, counts, 0, &radius).isNull());
    // Below the baseline a negative bar hangs down.
    const QRectF down = ugcChartBar(0, 2, 100, 100, UgcChartRange{-10, 10}, -5, &radius);
    EXPECT_DOUBLE_EQ(down.top(), 50);
    EXPECT_DOUBLE_EQ(down.bottom(), 75);

    // The left tenth of a ten-day chart is the first day; past the right edge the last.
    EXPECT_EQ(ugcChartPick(29, 300, 10), 0);
    EXPECT_EQ(ugcChartPick(-40, 300, 10), 0);
    EXPECT_EQ(ugcChartPick(340, 300, 10), 9);
    EXPECT_EQ(ugcChartPick(10, 0, 10), -1);
    EXPECT_EQ(ugcChartPick(10, 300, 0), -1);
    EXPECT_EQ(ugcChartShown(-1, 7), 6);
    EXPECT_EQ(ugcChartShown(3, 7), 3);
    EXPECT_EQ(ugcChartShown(12, 7), 6);
}

}  // namespace zk::ugc_stats_rules_test
