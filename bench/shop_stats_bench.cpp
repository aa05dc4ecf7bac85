// The statistics body of the console's dashboard and the store's page over 90
// days of 20 rows each (five pay methods, four assets, both sides; 30-digit
// amounts): grouped and drawn, with its bars and 90-day table, laid out at 480
// points wide (goal: within 16 ms by the wall clock, as each build redoes it). The grouping alone
// is reported for information.
#include "services/staff/shop_ops/shop_stats_rules.h"
#include "services/staff/shop_ops/ui/shop_stats_body.h"

#include "core/ready_task.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLayout>

namespace {

// Each day's 20 rows pair each of the five methods with each of the four assets exactly once, so
// grouping by method and asset gives a known number of groups. The values come from the loop
// counters alone, so repeated runs measure the same data.
zk::ShopStats ninetyDays() {
    const char* const assets[] = {"MYR", "PTS", "1:0", "USD"};
    zk::ShopStats s;
    s.from = QStringLiteral("2024-01-01");
    // The 90th day: 31 days of January, 29 of February in a leap year and 30 of March. It has to
    // agree with the loop below, and the body benchmark looks this day up by name.
    s.to = QStringLiteral("2024-03-30");
    const QDate first(2024, 1, 1);
    for (int k = 0; k < 90; ++k) {
        zk::ShopStatsDay day;
        day.day = first.addDays(k).toString(QStringLiteral("yyyy-MM-dd"));
        for (int i = 0; i < 20; ++i) {
            zk::ShopStatsRow r;
            r.method = 1 + i % 5;
            // The asset changes only after a full round of methods: i = 7 gives method 3 with
            // assets[1], "PTS".
            r.asset = QString::fromLatin1(assets[i / 5]);
            // Methods 4 and 5 form the off-platform side: 8 of the 20 rows, leaving 12 for the
            // other.
            r.offPlatform = r.method >= 4;
            r.orders = 10 + (k + i) % 30;
            r.paidN = r.orders - 1;
            // Too long for a 64-bit integer, hence text. The tail runs from 1000 to 2799 over
            // these 90 days, so it keeps four digits after the fixed 26.
            r.gmv = QStringLiteral("98765432109876543210987654") + QString::number(1000 + (k * 20 + i) % 9000);  // 30 digits
            r.refunded = QString::number(100 * (i % 7));
            r.refundN = i % 3;
            r.disputeN = i % 2;
            r.cancelN = i % 4;
            r.buyers = r.orders - 2;
            r.judgeP50Ms = 60000LL * (1 + (k + i) % 200);
            r.qrConfP50Ms = r.method == 5 ? 1000LL * (30 + k) : 0;
            day.rows.append(r);
        }
        s.days.append(day);
    }
    for (int i = 0; i < 10; ++i)
        s.hot.append(zk::ShopStatsHot{QString::number(1001 + i), QStringLiteral("Product %1").arg(i), QString::number(500 - i)});
    return s;
}

void BM_StatsGrouped(benchmark::State& state) {
    const zk::ShopStats stats = ninetyDays();
    for (auto _ : state) {
        const QList<zk::ShopStatsTotal> on = zk::shopStatsGroup(stats.days, false);
        const QList<zk::ShopStatsTotal> off = zk::shopStatsGroup(stats.days, true);
        // Three methods by four assets make 12 groups, two by four make 8. Any other count means
        // the time was spent on different work.
        if (on.size() != 12 || off.size() != 8) state.SkipWithError("not grouped");
        benchmark::DoNotOptimize(zk::ShopOpsBarRules::of(on));
        benchmark::DoNotOptimize(zk::shopStatsDayOrders(stats.days));
    }
}
BENCHMARK(BM_StatsGrouped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StatsBodyBuiltAndLaidOut(benchmark::State& state) {
    const zk::ShopStats stats = ninetyDays();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the statistics opened
        frames.begin();
        zk::ShopStatsBodyOptions o;
        o.keyPrefix = QStringLiteral("shopops_dash");
        o.showMedians = true;
        o.refresh = [] { return zk::readyTask(); };
        // Created without a parent, so this loop owns the body and deletes it at the end of the
        // pass.
        auto* body = new zk::ShopStatsBody(stats, std::move(o));
        body->resize(480, 900);
        body->show();
        // Forces the layout inside the frame; otherwise it would wait for a layout request
        // delivered by the event loop.
        body->widget()->layout()->activate();
        frames.end();
        state.PauseTiming();
        // No event has been processed since the build, so finding the last day's entry shows it
        // was made within the frame.
        if (!body->findChild<QObject*>(QStringLiteral("shop_stats_day_2024-03-30"))) state.SkipWithError("table not built");
        // Taking the body down is not building it.
        delete body;
        // Handles what the build and the deletion left queued while timing is paused, so it does
        // not add to the next pass.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatsBodyBuiltAndLaidOut)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the statistics body over 90 days of 20 rows grouped, built and laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto line = [&reporter](const char* name, const char* what, double goal) {
            // A benchmark with no result, as when a filter leaves it out, prints no line.
            const auto it = reporter.cpu().find(name);
            if (it == reporter.cpu().end()) return;
            if (goal <= 0)
                std::printf("  %-48s %6.2f ms\n", what, it->second);
            else
                std::printf("  %-48s %6.2f ms (goal <= %.0f ms)  %s\n", what, it->second, goal, it->second <= goal ? "met" : "MISSED");
        };
        reporter.frames("statistics body, 90 days x 20 rows, laid out", "BM_StatsBodyBuiltAndLaidOut", 16);
        // The time is printed unscaled, so this benchmark has to keep reporting in milliseconds.
        line("BM_StatsGrouped", "(grouping, bars and day rows alone, for information)", 0);
    });
}
