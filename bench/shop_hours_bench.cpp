// The opening-hours page's check before a save over a full plan: a week of 28
// segments (four a day, each night running past midnight into the next day)
// and 60 dated exceptions of four segments, as the page builds the plan from
// its edits and checks it (goal: within 1 ms); and the same check alone.
#include "page_parts/shop/manage/shop_hours_controller.h"

#include "models/shop/common/shop_hours.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <memory>

namespace {

// Times the validity check of an opening-hours plan in two ways: through the page's controller,
// which first assembles the plan from its edits, and on a finished plan alone. Both start from the
// plan built here, which the controller loads through an in-memory source. The plan has to be
// valid, because an error ends the benchmark as failed. The controller must be started and loaded
// before its draft is taken.
zk::ShopHours fullPlan() {
    zk::ShopHours h;
    // Segments are minutes of the day, so 1200 to 1500 runs from 20:00 to 01:00 of the next day,
    // 1440 being midnight. The next day opens at 420, which is 07:00, so the night doesn't overlap
    // it.
    for (int d = 1; d <= 7; ++d)
        h.week[d] = {zk::ShopSeg{420, 600}, zk::ShopSeg{660, 840}, zk::ShopSeg{900, 1080}, zk::ShopSeg{1200, 1500}};
    // The dates run without a gap from 2026-04-01 to 2026-05-30. Each starts at 120, or 02:00,
    // after a weekly night running over from the day before has ended at 01:00.
    for (int i = 0; i < 60; ++i)
        h.exc.append(
            zk::ShopExc{QDate(2026, 4, 1).addDays(i).toString(Qt::ISODate),
                        {zk::ShopSeg{120, 300}, zk::ShopSeg{360, 540}, zk::ShopSeg{600, 780}, zk::ShopSeg{840, 1020}}});
    h.today = QStringLiteral("2026-04-01");
    h.version = QStringLiteral("7");
    return h;
}

// Answers load at once with the full plan. Its save reports a default result and keeps nothing.
class PlanSource : public zk::ShopHoursSource {
public:
    bool canEdit() const override { return true; }
    QString title() const override { return {}; }
    QString followLabel() const override { return {}; }
    QCoro::Task<zk::ShopHours> load() override { co_return fullPlan(); }
    QCoro::Task<zk::Result> save(QString, zk::ShopHours, bool) override { co_return zk::Result(); }
};

void BM_HoursPageCheck(benchmark::State& state) {
    zk::ShopHoursDeps deps;
    deps.source = std::make_shared<PlanSource>();
    zk::ShopManage store;
    store.merchantid = QStringLiteral("1001");
    store.my.rel = 1;
    zk::ShopHoursController page(std::move(deps), store, std::nullopt);
    page.start();  // answered at once
    if (!page.state().get().loaded) state.SkipWithError("hours not loaded");
    for (auto _ : state) {
        // Taken anew in each round, so that assembling the plan from the page's edits is part of
        // the time.
        const zk::ShopHours plan = page.draft();
        std::optional<QString> error = plan.error();
        benchmark::DoNotOptimize(error);
        // The count is checked as well, because a draft that had lost its exceptions could pass
        // the check and look fast.
        if (error || plan.exc.size() != 60) state.SkipWithError("the plan should pass");
    }
}
BENCHMARK(BM_HoursPageCheck)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_HoursCheckAlone(benchmark::State& state) {
    // Built outside the loop, so the gap between this figure and the page's shows what making the
    // draft costs.
    const zk::ShopHours plan = fullPlan();
    for (auto _ : state) {
        std::optional<QString> error = plan.error();
        benchmark::DoNotOptimize(error);
        if (error) state.SkipWithError("the plan should pass");
    }
}
BENCHMARK(BM_HoursCheckAlone)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a week of 28 segments with 60 exceptions of 4 segments checked within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The figures are printed as microseconds, the unit both benchmarks are registered with,
        // so the 1 ms goal is compared as 1000.
        const auto page = reporter.cpu().find("BM_HoursPageCheck");
        if (page != reporter.cpu().end())
            std::printf("  %-44s %8.2f us (goal <= 1000 us)  %s\n", "plan built and checked, 28 + 60 x 4", page->second,
                        page->second <= 1000 ? "met" : "MISSED");
        const auto alone = reporter.cpu().find("BM_HoursCheckAlone");
        if (alone != reporter.cpu().end())
            std::printf("  %-44s %8.2f us (no goal)\n", "the check alone", alone->second);
    });
}
