// A time-slot pool's week: the slots reply of 7 days of 96 quarter-hour slots
// read from its text and laid out on the slot page at 480 points wide, up to
// its first screenful, then each later turn that brings a part of the rows
// (goal: every one of those frames within 16 ms by the wall clock), and until
// every row is built; and the slot rule's check over 60 exceptions of 4
// segments each (goal: within 1 ms).
#include "features/shop/stock/shop_stock_slots_controller.h"
#include "features/shop/stock/ui/shop_stock_slots_view.h"

#include "core/json.h"
#include "widgets/ui/app_row_column.h"
#include "models/shop/common/shop_stock.h"
#include "later_turns.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QLayout>
#include <QScrollArea>

namespace {

constexpr int kDays = 7;
constexpr int kPerDay = 96;
constexpr int kRows = kDays * kPerDay + kDays;  // each day's heading and its slots

QByteArray weekText() {
    const qint64 first = QDateTime(QDate(2026, 3, 27), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - 8 * 3600000LL;
    zk::Json slots = zk::Json::array();
    for (int d = 0; d < kDays; ++d)
        for (int i = 0; i < kPerDay; ++i) {
            const qint64 at = first + (d * 1440LL + i * 15) * 60000;
            slots.push_back(zk::Json{{"start_ms", at}, {"cap", "6"}, {"held", std::to_string(i % 4)}, {"sold", "1"},
                                     {"left", std::to_string(5 - i % 4)}, {"version", "3"}, {"closed", i % 17 == 0},
                                     {"custom", i % 11 == 0}, {"valid", i % 13 != 0}});
        }
    return QByteArray::fromStdString(zk::Json{{"tz", "Asia/Kuala_Lumpur"}, {"len", 15}, {"slots", slots},
                                              {"today", "2026-03-27"}, {"offset_min", 480}}
                                         .dump());
}

void BM_SlotWeekReadAndLaidOut(benchmark::State& state) {
    const QByteArray text = weekText();
    zk::bench::FrameTimes frames(state);
    zk::bench::LaterTurns later;
    for (auto _ : state) {
        state.PauseTiming();
        zk::ShopStockSlotsDeps deps;
        deps.slots = [&text](QString, QString, QString) -> QCoro::Task<zk::ShopStockSlots> {
            co_return zk::ShopStockSlots::fromJson(zk::parseJson(text).value_or(zk::Json::object()));
        };
        zk::ShopStockSlotsController week(std::move(deps), zk::ShopStockSlotsArgs{"1001", "7", true, QString("2026-03-27")});
        zk::ShopStockSlotsView view(week);
        view.resize(480, 900);
        view.show();
        frames.awaitInput();  // the week opened
        state.ResumeTiming();
        frames.begin();
        week.start();  // answered at once: read, rows built
        view.layout()->activate();
        if (auto* list = view.findChild<QScrollArea*>()) list->widget()->layout()->activate();
        frames.end();
        state.PauseTiming();
        if (!week.state().get().slots || week.state().get().slots->slots.size() != kDays * kPerDay)
            state.SkipWithError("week not read");
        zk::AppRowColumn* const rows = view.findChild<zk::AppRowColumn*>();
        // Each later turn brings a part of the rows, or what a part posted: a frame of its own.
        if (rows) later.until(frames, [&] { return rows->count() >= kRows; }, [] {});
        if (!rows || rows->count() != kRows) state.SkipWithError("rows missing");
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlotWeekReadAndLaidOut)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same week until every row is built (the later rows come a share per turn).
void BM_SlotWeekAllRows(benchmark::State& state) {
    const QByteArray text = weekText();
    for (auto _ : state) {
        state.PauseTiming();
        zk::ShopStockSlotsDeps deps;
        deps.slots = [&text](QString, QString, QString) -> QCoro::Task<zk::ShopStockSlots> {
            co_return zk::ShopStockSlots::fromJson(zk::parseJson(text).value_or(zk::Json::object()));
        };
        zk::ShopStockSlotsController week(std::move(deps), zk::ShopStockSlotsArgs{"1001", "7", true, QString("2026-03-27")});
        zk::ShopStockSlotsView view(week);
        view.resize(480, 900);
        view.show();
        state.ResumeTiming();
        week.start();
        view.layout()->activate();
        if (auto* list = view.findChild<QScrollArea*>()) list->widget()->layout()->activate();
        zk::AppRowColumn* const rows = view.findChild<zk::AppRowColumn*>();
        for (int turn = 0; rows && rows->count() < kRows && turn < 1000; ++turn)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        if (!rows || rows->count() != kRows) state.SkipWithError("rows missing");
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlotWeekAllRows)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SlotRuleErrorSixtyExceptions(benchmark::State& state) {
    zk::ShopSlotRule rule;
    for (int d = 1; d <= 7; ++d) rule.week[d] = {zk::ShopSeg{480, 600}, zk::ShopSeg{660, 780}, zk::ShopSeg{840, 960}, zk::ShopSeg{1020, 1500}};
    for (int i = 0; i < 60; ++i)
        rule.exc.append(zk::ShopExc{QDate(2026, 4, 1).addDays(i).toString(Qt::ISODate),
                                    {zk::ShopSeg{120, 300}, zk::ShopSeg{360, 540}, zk::ShopSeg{600, 780}, zk::ShopSeg{840, 1020}}});
    rule.cap = "6";
    for (auto _ : state) {
        std::optional<QString> error = rule.error(QStringLiteral("0"), true);
        benchmark::DoNotOptimize(error);
        if (error) state.SkipWithError("the rule should pass");
    }
}
BENCHMARK(BM_SlotRuleErrorSixtyExceptions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: a week of 7 x 96 slots read and laid out to its first screenful, and each later turn of its rows, within 16 ms (the worst, "
                "by the wall clock); the slot rule check with 60 exceptions of 4 segments within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("week of 7 x 96 slots read and laid out, and each later turn", "BM_SlotWeekReadAndLaidOut", 16);
        const auto all = reporter.cpu().find("BM_SlotWeekAllRows");
        if (all != reporter.cpu().end())
            std::printf("  %-44s %8.2f ms (every part; no goal)\n", "the same week, all 679 rows built", all->second);
        const auto rule = reporter.cpu().find("BM_SlotRuleErrorSixtyExceptions");
        if (rule != reporter.cpu().end())
            std::printf("  %-44s %8.2f us (goal <= 1000 us)  %s\n", "slot rule check, 60 exceptions", rule->second,
                        rule->second <= 1000 ? "met" : "MISSED");
    });
}
