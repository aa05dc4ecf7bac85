// The statistics page: a window whose figures are cached shows them at once
// and still asks the cache; a failed load shows the failure state only while
// nothing is shown; the page draws the totals, both charts and the
// distributions (pictured light and dark), and a tap on a chart picks its day;
// a drag across a chart picks the day it ends on, downward drift and all, as it
// does outside the page, and pulls nothing.
#include "page_parts/content/ugc/ui/ugc_stats_view.h"

#include "core/cache/resident_cache.h"
#include "page_parts/content/ugc/ugc_stats_controller.h"
#include "page_parts/content/ugc/ui/ugc_day_chart.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_stats_rules.h"
#include "support/manual_time.h"
#include "page_parts/content/ugc_acts/ugc_skinned.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QApplication>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::ugc_stats_page_test {

const ResidentZone kZone{QStringLiteral("ugc_stats"), 300'000, 12};
constexpr qint64 kDay = 86'400'000;
constexpr qint64 kStart = 1'709'251'200'000;  // 2024-03-01 UTC

Json statsOf(int days) {
    Json series = Json::array();
    for (int i = 0; i < days; ++i) {
        Json p{{"day_ms", kStart + i * kDay}, {"posts", (i * 7) % 11}};
        if (i != days / 2) p["avg"] = toStd(QString::number(3.6 + 0.1 * (i % 9), 'f', 2));
        series.push_back(p);
    }
    return Json{{"series", series},
                {"totals",
                 {{"reviews", 8}, {"comments", 41}, {"notes", 3}, {"rants", 5}, {"followups", 3},
                  {"rating", {{"avg", "4.30"}, {"n", 8}, {"dist", {0, 1, 1, 2, 4}}}}}},
                {"window", {{"posts", days}, {"reviews", 0}}},
                {"tags", {{{"id", "t1"}, {"name", "Fast delivery"}, {"count", 3}}, {{"id", "t2"}, {"name", ""}, {"count", 7}}}},
                {"rant_reasons", {{{"id", "r1"}, {"name", "Misleading"}, {"count", 2}}}}};
}

struct StatsServer {
    QList<int> asked;  // days per call
    bool refuse = false;
    UgcRepository repo{[this](QString, Json body, bool) -> QCoro::Task<Result> {
        const int days = body["days"].get<int>();
        asked << days;
        if (refuse) co_return Result::fromMap(Json{{"state", -1}, {"key", "ugc.busy"}, {"message", "busy"}});
        co_return Result::fromMap(Json{{"state", 1}, {"value", statsOf(days)}});
    }};
};

TEST(UgcStatsPageTest, ACachedWindowShowsAtOnceAndAFailedRefreshKeepsTheFigures) {
    test::ManualClock clock;
    ResidentCache cache(&clock);
    StatsServer server;
    UgcStatsController c(1, QStringLiteral("901"), {&server.repo, &cache, kZone});
    c.start();
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().stats.has_value(); }));
    EXPECT_EQ(c.key(), QStringLiteral("1|901|7"));
    c.setRange(1);
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().stats && c.state().get().stats->series.size() == 30; }));
    EXPECT_EQ(server.asked, (QList<int>{7, 30}));
    // Back to 7 days: the cached figures at once, no busy state, no new call while fresh.
    QList<bool> loadingSeen;
    c.state().changes(&c, [&](const UgcStatsState& s) { loadingSeen << s.loading; });
    c.setRange(0);
    EXPECT_EQ(c.state().get().stats->series.size(), 7);
    EXPECT_FALSE(loadingSeen.contains(true));
    EXPECT_EQ(server.asked.size(), 2);
    // A forced refresh that fails leaves them on screen.
    server.refuse = true;
    test::await(c.load(true));
    EXPECT_FALSE(c.state().get().failed);
    EXPECT_EQ(c.state().get().stats->series.size(), 7);
    // A window never loaded fails into the failure state.
    c.setRange(2);
    ASSERT_TRUE(test::spinUntil([&] { return c.state().get().failed; }));
    ASSERT_TRUE(c.state().get().failure.has_value());
    EXPECT_EQ(c.state().get().failure->key(), QStringLiteral("ugc.busy"));
}

// A drag across plot from a third of its width to its first day, drifting down as a hand does, through the window.
void scrub(UgcChartPlot* plot) {
    QWindow* window = plot->window()->windowHandle();
    const QPoint from = plot->mapTo(plot->window(), QPoint(plot->width() / 3, 20));
    const QPoint to = plot->mapTo(plot->window(), QPoint(2, 120));
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i) QTest::mouseMove(window, from + (to - from) * i / 20);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

TEST(UgcStatsPageTest, ADragAcrossAChartPicksTheDayItEndsOnAndPullsNothing) {
    test::ManualClock clock;
    ResidentCache cache(&clock);
    StatsServer server;
    UgcStatsController c(1, QStringLiteral("901"), {&server.repo, &cache, kZone});
    c.start();
    UgcStatsView view(c, {}, [] {});
    view.resize(560, 1500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<UgcDayChart*>(QStringLiteral("ugc_stats_daily")); }));
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    const qsizetype asked = server.asked.size();
    for (const bool score : {true, false}) {
        SCOPED_TRACE(score ? "the score's trend" : "the posts a day");
        auto* chart = view.findChild<UgcDayChart*>(score ? QStringLiteral("ugc_stats_trend") : QStringLiteral("ugc_stats_daily"));
        ASSERT_TRUE(chart);
        // A chart of the same days alone, in a window of its own.
        QList<UgcChartDay> days;
        for (int i = 0; i < 7; ++i) days.append({kStart + i * kDay, 3.0 + i});
        QWidget plain;
        auto* col = new QVBoxLayout(&plain);
        auto* alone = new UgcDayChart(QStringLiteral("alone"), days, score);
        col->addWidget(alone);
        col->addStretch(1);
        plain.resize(chart->width(), 400);
        plain.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
        scrub(alone->plot());
        scrub(chart->plot());
        EXPECT_EQ(alone->shown(), 0);
        EXPECT_EQ(chart->shown(), alone->shown());
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(server.asked.size(), asked) << "nothing read again";
        EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("pull_refresh_band"))->isVisible());
    }
}

using UgcStatsShotsTest = test::UgcSkinnedTest;

TEST_F(UgcStatsShotsTest, ThePageDrawsTotalsChartsAndDistributionsAndATapPicksADay) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        skin(dark ? Skins::dark : Skins::light);
        test::ManualClock clock;
        ResidentCache cache(&clock);
        StatsServer server;
        UgcStatsController c(1, QStringLiteral("901"), {&server.repo, &cache, kZone});
        c.start();
        UgcStatsView view(c, {}, [] {});
        view.resize(560, 1500);
        view.show();
        ASSERT_TRUE(test::spinUntil([&] { return view.findChild<UgcDayChart*>(QStringLiteral("ugc_stats_daily")); }));
        QCoreApplication::processEvents();
        for (const char* id : {"reviews", "comments", "notes", "rants", "followup", "new_posts", "new_reviews"})
            EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("ugc_stats_cell-") + QLatin1String(id))) << id;
        EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("ugc_stats_cell-new_rants"))) << "not reported";
        const auto* followup = view.findChild<QWidget*>(QStringLiteral("ugc_stats_cell-followup"));
        EXPECT_EQ(followup->findChild<QLabel*>(QStringLiteral("ugc_stats_value"))->text(), QStringLiteral("37.5%"));
        // 560 wide less the insets is 528: three cells a row.
        const auto* reviews = view.findChild<QWidget*>(QStringLiteral("ugc_stats_cell-reviews"));
        const auto* notes = view.findChild<QWidget*>(QStringLiteral("ugc_stats_cell-notes"));
        EXPECT_EQ(reviews->y(), notes->y());
        // Tags highest first; an empty name shows the id.
        const QWidget* tags = view.findChild<QWidget*>(QStringLiteral("ugc_stats_tag_dist"));
        ASSERT_TRUE(tags);
        EXPECT_LT(tags->findChild<QWidget*>(QStringLiteral("ugc_stats_dist-t2"))->y(),
                  tags->findChild<QWidget*>(QStringLiteral("ugc_stats_dist-t1"))->y());

        UgcDayChart* trend = view.findChild<UgcDayChart*>(QStringLiteral("ugc_stats_trend"));
        ASSERT_TRUE(trend);
        EXPECT_EQ(trend->readOut()->text(), QStringLiteral("03-07") + zk::tr(QStringLiteral("ugc_colon")) +
                                                QStringLiteral("4.20"));
        // The middle day has no score: "—".
        QTest::mouseClick(trend->plot(), Qt::LeftButton, {}, QPoint(trend->plot()->width() / 2, 40));
        EXPECT_EQ(trend->shown(), 3);
        EXPECT_TRUE(trend->readOut()->text().endsWith(QStringLiteral("—")));
        QTest::mouseClick(trend->plot(), Qt::LeftButton, {}, QPoint(2, 40));
        EXPECT_EQ(trend->shown(), 0);
        EXPECT_TRUE(trend->readOut()->text().startsWith(QStringLiteral("03-01")));
        EXPECT_FALSE(trend->plot()->accessibleName().isEmpty());
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        view.grab().save(test::shotPath(dark ? QStringLiteral("ugc_stats_dark") : QStringLiteral("ugc_stats_light")));
        // A window shorter than the figures scrolls them; nothing is squeezed.
        view.resize(560, 600);
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        c.setRange(2);  // the figures of another window, built anew in the short window
        ASSERT_TRUE(test::spinUntil([&] {
            const auto* d = view.findChild<UgcDayChart*>(QStringLiteral("ugc_stats_daily"));
            return d && d->shown() == 89;
        }));
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        const QWidget* cell = view.findChild<QWidget*>(QStringLiteral("ugc_stats_cell-reviews"));
        EXPECT_GE(cell->height(), cell->minimumSizeHint().height());
        EXPECT_EQ(view.findChild<UgcDayChart*>(QStringLiteral("ugc_stats_daily"))->plot()->height(), UgcChartPlot::kHeight);
    }
}

}  // namespace zk::ugc_stats_page_test
