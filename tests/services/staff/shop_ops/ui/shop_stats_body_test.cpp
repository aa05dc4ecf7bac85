// The statistics body as both pages draw it: empty statistics and empty days,
// the group cards with exact money in its own asset, rates over paid orders,
// the median rows only where asked, the bars' lengths, the days newest first
// and the best sellers.
#include "services/staff/shop_ops/ui/shop_stats_body.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/scaled_label.h"

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace shop_stats_body_test_detail {

// The paid count also fills the order count, and each row has 2 buyers, so a group made of three
// rows adds up to 6. The amount is text in minor units, which lets a test pass more digits than an
// integer holds.
ShopStatsRow row(qint64 method, const char* asset, bool off, const char* gmv, qint64 paid, qint64 refunds) {
    ShopStatsRow r;
    r.method = method;
    r.asset = QString::fromLatin1(asset);
    r.offPlatform = off;
    r.orders = paid;
    r.paidN = paid;
    r.gmv = QString::fromLatin1(gmv);
    r.refundN = refunds;
    r.buyers = 2;
    return r;
}

// Builds one body from given statistics and looks its parts up by object name. The widget is sized
// but not shown, so the tests compare names, texts and properties, not visibility or positions.
struct Body {
    std::unique_ptr<ShopStatsBody> body;

    // The prefix starts some of the names: "t" gives t_range and t_hot, while a name like
    // shop_stats_days stays the same under either page's prefix.
    Body(const ShopStats& stats, bool buyers, bool medians, QString prefix = QStringLiteral("t")) {
        ShopStatsBodyOptions o;
        o.keyPrefix = std::move(prefix);
        o.showBuyers = buyers;
        o.showMedians = medians;
        o.refresh = [] { return readyTask(); };
        body = std::make_unique<ShopStatsBody>(stats, std::move(o));
        body->resize(480, 1600);
    }
    // A widget, or a value drawn by its sheet (its key on an object).
    template <typename W = QObject>
    W* find(const QString& name) const {
        // Searches the descendants and not the body itself. An absent name gives null, which the
        // tests use to show that a part was left out.
        return body->findChild<W*>(name);
    }
    QString text(const QString& name) const {
        if (auto* l = find<ScaledLabel>(name)) return l->fullText();
        if (auto* l = find<QLabel>(name)) return l->text();
        if (QObject* o = find(name)) return o->property("text").toString();
        return QStringLiteral("<none>");
    }
};

}  // namespace shop_stats_body_test_detail

TEST(ShopStatsBodyTest, EmptyStatisticsAndEmptyDaysShowTheNoneCardsAndOnlyWhatHasData) {
    namespace d = shop_stats_body_test_detail;
    // The table follows the presence of days, not of rows: two days without rows still get it.
    struct Case {
        const char* name;
        QList<ShopStatsDay> days;
        bool table;
    } cases[] = {
        {"no_days", {}, false},
        {"days_without_rows", {ShopStatsDay{QStringLiteral("2024-03-01"), {}}, ShopStatsDay{QStringLiteral("2024-03-02"), {}}}, true},
    };
    for (const Case& c : cases) {
        ShopStats stats;
        stats.from = QStringLiteral("2024-02-25");
        stats.to = QStringLiteral("2024-03-02");
        stats.days = c.days;
        d::Body b(stats, true, true);
        // This name is on the body itself, which find() would not return.
        EXPECT_EQ(b.body->objectName(), "t_list") << c.name;
        EXPECT_NE(b.body->findChild<PullRefresh*>(), nullptr) << c.name;
        EXPECT_EQ(b.text(QStringLiteral("t_range")),
                  zk::tr(QStringLiteral("shopops_dash_local_day"),
                         {{QStringLiteral("from"), QStringLiteral("2024-02-25")}, {QStringLiteral("to"), QStringLiteral("2024-03-02")}}));
        EXPECT_NE(b.find(QStringLiteral("shop_stats_none_on")), nullptr) << c.name;
        EXPECT_NE(b.find(QStringLiteral("shop_stats_none_off")), nullptr) << c.name;
        EXPECT_NE(b.find(QStringLiteral("t_off_note")), nullptr) << c.name;
        EXPECT_EQ(b.find(QStringLiteral("t_bars_on")), nullptr) << c.name;
        EXPECT_EQ(b.find(QStringLiteral("t_bars_off")), nullptr) << c.name;
        EXPECT_EQ(b.find(QStringLiteral("t_hot")), nullptr) << c.name;
        EXPECT_EQ(b.find(QStringLiteral("shop_stats_days")) != nullptr, c.table) << c.name;
        if (c.table) {
            // A day without rows keeps its line and counts 0 on both sides.
            EXPECT_EQ(b.text(QStringLiteral("shop_stats_day_on_2024-03-01")), "0");
            EXPECT_EQ(b.text(QStringLiteral("shop_stats_day_off_2024-03-02")), "0");
        }
    }
}

TEST(ShopStatsBodyTest, GroupCardsBarsDaysAndBestSellersFromTheRows) {
    namespace d = shop_stats_body_test_detail;
    ShopStats stats;
    // Three rows of method 1 in MYR over two days fall into one group: 1500 + 100 + 0 = 1600 minor
    // units, shown as 16.00. Their times of 90 s, 3960 s and 59 s have the median 90 s but a mean
    // of about 1370 s, so the two cannot be confused.
    ShopStatsRow judged = d::row(1, "MYR", false, "1500", 7, 1);
    judged.judgeP50Ms = 90000;
    ShopStatsRow judged2 = d::row(1, "MYR", false, "100", 0, 0);
    judged2.judgeP50Ms = 3960000;
    ShopStatsRow judged3 = d::row(1, "MYR", false, "0", 0, 0);
    judged3.judgeP50Ms = 59000;
    // Method 3 is listed before method 2, and 5 before 4, yet the cards below come in an order
    // that agrees with ascending method: on-platform 0, 1 and 2 are methods 1, 2 and 3, and
    // off-platform 0 is method 4. The 30-digit amount is beyond 64 bits and must come out digit
    // for digit.
    stats.days = {
        ShopStatsDay{QStringLiteral("2024-03-01"), {judged, d::row(3, "1:0", false, "123456789012345678901234567890", 2, 0),
                                                    d::row(2, "MYR", false, "1", 1, 0), d::row(5, "MYR", true, "900", 3, 0)}},
        ShopStatsDay{QStringLiteral("2024-03-02"), {judged2, judged3, d::row(4, "USDT", true, "77", 1, 0)}},
    };
    // The first best seller has no name, which shows what is drawn in its place.
    stats.hot = {ShopStatsHot{QStringLiteral("1001"), QString(), QStringLiteral("482")},
                 ShopStatsHot{QStringLiteral("1002"), QStringLiteral("Kopi"), QStringLiteral("3")}};
    d::Body dash(stats, false, true, QStringLiteral("shopops_dash"));
    // Ringgit in their amount form, summed over both days; an asset without one as its minor units.
    EXPECT_TRUE(dash.text(QStringLiteral("shop_stats_on_gmv_0")).contains(QStringLiteral("16.00"))) << dash.text(QStringLiteral("shop_stats_on_gmv_0")).toStdString();
    // Amount and asset go into the translated phrase as they came, with no decimal point put in.
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_on_gmv_2")),
              zk::tr(QStringLiteral("shopops_minor_unit"),
                     {{QStringLiteral("n"), QStringLiteral("123456789012345678901234567890")}, {QStringLiteral("asset"), QStringLiteral("1:0")}}));
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_off_gmv_0")),
              zk::tr(QStringLiteral("shopops_minor_unit"), {{QStringLiteral("n"), QStringLiteral("77")}, {QStringLiteral("asset"), QStringLiteral("USDT")}}));
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_on_paid_0")), "7");
    // One refund of 7 paid orders is 14.2%, over paid orders; none paid shows a dash.
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_on_rrate_0")), "14.2%");
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_on_drate_1")), "0.0%");
    // The median of the three daily times, 90 seconds.
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_on_judge_0")),
              zk::tr(QStringLiteral("shopops_dur_hm"), {{QStringLiteral("h"), QStringLiteral("0")}, {QStringLiteral("m"), QStringLiteral("1")}}));
    EXPECT_EQ(dash.find(QStringLiteral("shop_stats_on_judge_1")), nullptr);  // no times, no row
    EXPECT_EQ(dash.find(QStringLiteral("shop_stats_on_qrconf_0")), nullptr);
    // The rows do carry buyers, so it is showBuyers that takes this line away.
    EXPECT_EQ(dash.find(QStringLiteral("shop_stats_on_buyers_0")), nullptr);
    // Bars per asset: 1 minor unit of 1600 still shows 2%.
    auto* top = dash.find<QWidget>(QStringLiteral("shop_bar_on_1_MYR"));
    auto* low = dash.find<QWidget>(QStringLiteral("shop_bar_on_2_MYR"));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(low, nullptr);
    // The largest MYR amount fills its bar. The far larger number in 1:0 has a scale of its own
    // and does not shrink this one.
    EXPECT_EQ(top->property("permille").toInt(), 1000);
    // 1 * 1000 / 1600 is below 1 permille, so the bar is lifted to a least length of 20.
    EXPECT_EQ(low->property("permille").toInt(), 20);
    EXPECT_NE(dash.find(QStringLiteral("shop_bars_off_4_USDT")), nullptr);
    EXPECT_NE(dash.find(QStringLiteral("shopops_dash_bars_off")), nullptr);
    // Newest day first.
    QStringList days;
    // The digit after the prefix matches the names that go straight on to a date and leaves out
    // the day_on_ and day_off_ counts. The matches come in child order, so the list shows the
    // order of the rows.
    for (QObject* o : dash.find<QWidget>(QStringLiteral("shop_stats_days"))->findChildren<QObject*>(QRegularExpression(QStringLiteral("^shop_stats_day_\\d"))))
        days << o->property("text").toString();
    EXPECT_EQ(days, (QStringList{"2024-03-02", "2024-03-01"}));
    EXPECT_EQ(dash.text(QStringLiteral("shop_stats_day_off_2024-03-01")), "3");
    ASSERT_NE(dash.find(QStringLiteral("shopops_dash_hot_1")), nullptr);
    // The labels come in child order: rank, name, id, sales. The rank counts from 1 while the
    // object name counts from 0, and the empty name is drawn as "-".
    const QStringList first = [&] {
        QStringList out;
        for (QLabel* l : dash.find<QWidget>(QStringLiteral("shopops_dash_hot_0"))->findChildren<QLabel*>()) out << l->text();
        return out;
    }();
    EXPECT_EQ(first, (QStringList{"1", "-", "1001", zk::tr(QStringLiteral("shopops_dash_sales"), {{QStringLiteral("n"), QStringLiteral("482")}})}));

    // The store's page: buyers, no median times.
    d::Body store(stats, true, false, QStringLiteral("shopm_stats"));
    // Three rows of 2 buyers each: the counts are added up across rows and days.
    EXPECT_EQ(store.text(QStringLiteral("shop_stats_on_buyers_0")), "6");
    // The times are still in the statistics; showMedians alone removes the row.
    EXPECT_EQ(store.find(QStringLiteral("shop_stats_on_judge_0")), nullptr);
    EXPECT_NE(store.find(QStringLiteral("shopm_stats_hot")), nullptr);
}

}  // namespace zk
