// What the statistics body draws, from the rows: the groups of one side, the
// median of daily medians and its text, the bars of each asset, the orders
// per day.
#include "services/staff/shop_ops/shop_stats_rules.h"

#include "core/translator.h"
#include "models/staff/shop_ops/shop_ops_parse.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk {

namespace shop_stats_rules_test_detail {

// Builds one statistics row whose numbers are easy to tell apart once summed. Orders are always
// paid + 1, so a sum that took the wrong field shows, and refunded and refundN are 1, so their
// sums equal the number of rows that went in.
ShopStatsRow row(qint64 method, const char* asset, bool off, const QString& gmv, qint64 paid = 0, qint64 judge = 0) {
    ShopStatsRow r;
    r.method = method;
    r.asset = QString::fromLatin1(asset);
    r.offPlatform = off;
    r.orders = paid + 1;
    r.paidN = paid;
    r.gmv = gmv;
    r.refunded = QStringLiteral("1");
    r.refundN = 1;
    r.judgeP50Ms = judge;
    return r;
}

// Takes the rows by value and moves them on, so a braced list can be written in place.
ShopStatsDay day(const char* text, QList<ShopStatsRow> rows) { return ShopStatsDay{QString::fromLatin1(text), std::move(rows)}; }

// Writes each group as "method|asset", for example "2|EUR", so one comparison covers both the
// grouping and its order.
QStringList keys(const QList<ShopStatsTotal>& totals) {
    QStringList out;
    for (const ShopStatsTotal& t : totals) out << QString::number(t.method) + QLatin1Char('|') + t.asset;
    return out;
}

}  // namespace shop_stats_rules_test_detail

// Groups three days of mixed rows, then builds the largest group again by hand with add().
TEST(ShopStatsGroup, SumsEachMethodAndAssetOfOneSideExactlyInTheirOrder) {
    namespace d = shop_stats_rules_test_detail;
    const QString big = QStringLiteral("9") + QString(29, QLatin1Char('9'));  // 30 digits
    // The rows are out of order on purpose, 10 ahead of 2 and 9. Method 2 with MYR occurs on both
    // sides, 5 on and 7 off the platform, and must not be merged. Three rows fall into method 10
    // with USD, one of them with a judge median of 0, which is left out of the collected times.
    // The last day has no rows.
    const QList<ShopStatsDay> days = {
        d::day("2024-03-01", {d::row(10, "USD", false, big, 4, 90000), d::row(2, "MYR", false, QStringLiteral("5")),
                              d::row(9, "USD", false, QStringLiteral("1")), d::row(2, "MYR", true, QStringLiteral("7"))}),
        d::day("2024-03-02", {d::row(10, "USD", false, big, 3, 0), d::row(2, "EUR", false, QStringLiteral("3")),
                              d::row(10, "USD", false, QStringLiteral("0"), 0, 3960000)}),
        d::day("2024-03-03", {}),
    };
    const QList<ShopStatsTotal> on = shopStatsGroup(days, false);
    // By pay method as a number (9 before 10), then asset as text.
    EXPECT_EQ(d::keys(on), (QStringList{"2|EUR", "2|MYR", "9|USD", "10|USD"}));
    // The gmv is 2 × (10^30 − 1) = 2 × 10^30 − 2, written as 1, 29 nines and 8. The third row of
    // the group adds "0" and changes nothing.
    const ShopStatsTotal& usd = on[3];
    // Two 30-digit amounts beyond 64 bits, summed exactly.
    EXPECT_EQ(usd.gmv, QStringLiteral("1") + QString(29, QLatin1Char('9')) + QLatin1Char('8'));
    EXPECT_EQ(usd.paidN, 7);
    // Paid orders are 4 + 3 + 0 = 7, and with one more per row the orders are 5 + 4 + 1 = 10.
    EXPECT_EQ(usd.orders, 10);
    EXPECT_EQ(usd.refunded, "3");
    EXPECT_EQ(usd.refundN, 3);
    // Each row's median above 0, in row order.
    EXPECT_EQ(usd.judgeTimes, (QList<qint64>{90000, 3960000}));
    EXPECT_EQ(d::keys(shopStatsGroup(days, true)), (QStringList{"2|MYR"}));
    EXPECT_TRUE(shopStatsGroup({}, false).isEmpty());
    // A day without rows forms no group, so it gives the same empty result as having no days.
    EXPECT_TRUE(shopStatsGroup({d::day("2024-03-03", {})}, true).isEmpty());
    // add() is the same sum, one row at a time.
    ShopStatsTotal one;
    // Two of the group's three rows are enough for the same gmv, as the third is "0". The second
    // row's judge median is 0, so only 90000 is collected.
    one.add(days[0].rows[0]);
    one.add(days[1].rows[0]);
    EXPECT_EQ(one.gmv, usd.gmv);
    EXPECT_EQ(one.judgeTimes, (QList<qint64>{90000}));
}

TEST(ShopStatsGroup, HugeCountsStopAtTheLargestInsteadOfWrapping) {
    namespace d = shop_stats_rules_test_detail;
    ShopStatsRow r = d::row(1, "MYR", false, QStringLiteral("1"));
    // One row already holds the largest value, so adding the same row again must saturate. The
    // per-day count below has the same rule.
    r.orders = std::numeric_limits<qint64>::max();
    const QList<ShopStatsTotal> t = shopStatsGroup({d::day("2024-03-01", {r, r})}, false);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].orders, std::numeric_limits<qint64>::max());
    EXPECT_EQ(shopStatsDayOrders({d::day("2024-03-01", {r, r})}).value(0).on, std::numeric_limits<qint64>::max());
}

TEST(ShopStatsMedian, TheMedianOfDailyMediansAndItsText) {
    // 90 seconds, 66 minutes and 59 seconds over three days: 90 seconds, read as 0 h 1 min.
    EXPECT_EQ(shopStatsMedian({90000, 3960000, 59000}), 90000);
    // Sorted, the values are 1, 2, 3, 4, and the lower of the two middle ones is taken, so the
    // result is always a value that occurred and never an average.
    EXPECT_EQ(shopStatsMedian({4, 1, 3, 2}), 2);  // an even count takes the lower middle
    // No values give 0, which the duration text below shows as a dash.
    EXPECT_EQ(shopStatsMedian({}), 0);
    // Builds the expected text through the same translation key, so the cases hold whatever
    // language is loaded.
    const auto hm = [](int h, int m) {
        return zk::tr(QStringLiteral("shopops_dur_hm"), {{QStringLiteral("h"), QString::number(h)}, {QStringLiteral("m"), QString::number(m)}});
    };
    // Zero and negative times read as a dash, and anything from there to below 60000 as less than
    // a minute. Minutes are cut: 3599999 ms is 59 min 59.999 s and reads as 0 h 59 min. 3960000 ms
    // is 66 minutes, so 1 h 6 min.
    struct Case {
        qint64 ms;
        QString text;
    } cases[] = {
        {0, QString(QChar(0x2014))},
        {-5, QString(QChar(0x2014))},
        {59000, zk::tr(QStringLiteral("shopops_dur_lt1m"))},
        {59999, zk::tr(QStringLiteral("shopops_dur_lt1m"))},
        {60000, hm(0, 1)},
        {90000, hm(0, 1)},
        {3960000, hm(1, 6)},
        {3599999, hm(0, 59)},
        {360000000, hm(100, 0)},  // hours are not capped, no days are formed
    };
    for (const Case& c : cases) EXPECT_EQ(shopStatsDurationText(c.ms), c.text) << c.ms;
}

TEST(ShopOpsBarRules, PermilleOfTheLargestWithAVisibleFloor) {
    // 10^29, too large for 64 bits. Against ten times itself it must still give 100 permille.
    const QString big = QStringLiteral("1") + QString(29, QLatin1Char('0'));
    // Value and max are decimal texts. A value that is zero, negative or not a number gives 0, as
    // does a max of zero or less. A positive share below 20 is raised to 20, so 1 of 1000 gives 20
    // while 21 stays 21. Shares are cut, 1 of 3 giving 333, and a value above the max stops at
    // 1000.
    struct Case {
        QString value, max;
        int permille;
    } cases[] = {
        {QStringLiteral("0"), QStringLiteral("100"), 0},    {QStringLiteral("5"), QStringLiteral("0"), 0},
        {QStringLiteral("-1"), QStringLiteral("10"), 0},    {QStringLiteral("5"), QStringLiteral("-10"), 0},
        {QStringLiteral("1"), QStringLiteral("1000"), 20},  {QStringLiteral("20"), QStringLiteral("1000"), 20},
        {QStringLiteral("21"), QStringLiteral("1000"), 21}, {QStringLiteral("1"), QStringLiteral("3"), 333},
        {QStringLiteral("1000"), QStringLiteral("1000"), 1000}, {QStringLiteral("2000"), QStringLiteral("1000"), 1000},
        {big, big + QLatin1Char('0'), 100},                 {QStringLiteral("x"), QStringLiteral("10"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopOpsBarRules::permille(c.value, c.max), c.permille) << c.value.toStdString() << "/" << c.max.toStdString();
}

TEST(ShopOpsBarRules, AssetsInTextOrderMoneyDescendingTiesInMethodOrder) {
    namespace d = shop_stats_rules_test_detail;
    const QList<ShopStatsTotal> totals = shopStatsGroup(
        {d::day("2024-03-01", {d::row(1, "USD", false, QStringLiteral("1000")), d::row(2, "USD", false, QStringLiteral("1000000")),
                               d::row(3, "USD", false, QStringLiteral("1000")), d::row(4, "USD", false, QStringLiteral("0")),
                               d::row(1, "MYR", false, QStringLiteral("7"))})},
        false);
    const QList<ShopOpsBarAsset> bars = ShopOpsBarRules::of(totals);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].asset, "MYR");
    // Each asset is scaled to its own largest amount: 7 is all there is in MYR, so its bar is full
    // however large the USD amounts are.
    EXPECT_EQ(bars[0].bars.value(0).permille, 1000);
    ASSERT_EQ(bars[1].bars.size(), 4);
    // Methods and lengths are collected apart, so a failure tells a wrong order from a wrong
    // length.
    QList<qint64> methods;
    QList<int> lengths;
    for (const ShopOpsBar& b : bars[1].bars) {
        methods << b.method;
        lengths << b.permille;
    }
    // 1/1000 of the top still shows a 2% bar; nothing shows none.
    EXPECT_EQ(methods, (QList<qint64>{2, 1, 3, 4}));
    EXPECT_EQ(lengths, (QList<int>{1000, 20, 20, 0}));
}

TEST(ShopStatsDayOrders, NewestDayFirstWithEachSidesOrders) {
    namespace d = shop_stats_rules_test_detail;
    // The days arrive unsorted, with a month boundary between them. Orders are paid + 1 per row:
    // on the first of March one row gives 4 + 1 = 5 on the platform, and two rows give 2 + 3 = 5
    // off it.
    const QList<ShopStatsDayOrders> rows = shopStatsDayOrders(
        {d::day("2024-03-01", {d::row(1, "MYR", false, QStringLiteral("1"), 4), d::row(4, "MYR", true, QStringLiteral("1"), 1),
                               d::row(5, "MYR", true, QStringLiteral("1"), 2)}),
         d::day("2024-03-02", {}), d::day("2024-02-29", {d::row(1, "MYR", false, QStringLiteral("1"), 0)})});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].day, "2024-03-02");
    // A day without rows keeps its line with zeros, unlike in the grouping, where it leaves no
    // trace.
    EXPECT_EQ(rows[0].on, 0);
    EXPECT_EQ(rows[0].off, 0);
    EXPECT_EQ(rows[1].day, "2024-03-01");
    EXPECT_EQ(rows[1].on, 5);
    EXPECT_EQ(rows[1].off, 5);
    EXPECT_EQ(rows[2].day, "2024-02-29");
}

TEST(ShopStatsRates, RatesAreOverPaidOrdersAndCutNotRounded) {
    // A group of 7 paid orders with 1 refund.
    EXPECT_EQ(shopOpsRatioText(1, 7), "14.2%");
    // With no paid orders there is no rate to form, so a dash is shown. The case above is 14.2857
    // percent, which rounding would have turned into 14.3%.
    EXPECT_EQ(shopOpsRatioText(1, 0), QString(QChar(0x2014)));
}

}  // namespace zk
