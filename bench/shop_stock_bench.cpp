// Stock records at their largest: the slot rule's check over 60 dated
// exceptions of 4 segments each (goal: within 1 ms), and a week of 7 x 96
// quarter-hour slots read from the reply text with each slot's wall time on
// the location's clock (the read half of the calendar's 16 ms).
#include "core/json.h"
#include "models/shop/common/shop_stock.h"
#include "models/shop/common/shop_stock_slots.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

namespace {

// Builds a rule that is meant to pass, because a rejected one could end the check early and make
// it look fast. Segments are in ascending order with gaps between them, and the 60 exception dates
// are distinct, from 2027-01-01 to 2027-03-01.
zk::ShopSlotRule fullRule() {
    zk::ShopSlotRule r;
    for (int d = 1; d <= 7; ++d) r.week[d] = {zk::ShopSeg{480, 720}, zk::ShopSeg{780, 1080}};
    r.cap = QStringLiteral("4");
    const QDate first(2027, 1, 1);
    for (int i = 0; i < 60; ++i)
        r.exc.append(zk::ShopExc{first.addDays(i).toString(Qt::ISODate),
                                 {zk::ShopSeg{480, 600}, zk::ShopSeg{620, 740}, zk::ShopSeg{800, 920}, zk::ShopSeg{940, 1060}}});
    return r;
}

void BM_SlotRuleError(benchmark::State& state) {
    const zk::ShopSlotRule rule = fullRule();
    for (auto _ : state) {
        auto error = rule.error(QStringLiteral("0"));
        benchmark::DoNotOptimize(error);
    }
    // Asked once more outside the timed loop, where the result is only kept from being optimized
    // away. A returned value means an error.
    if (rule.error(QStringLiteral("0"))) state.SkipWithError("the rule should pass");
}
BENCHMARK(BM_SlotRuleError)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

std::string weekText() {
    zk::Json slots = zk::Json::array();
    // In milliseconds since the epoch this is 2027-01-15 08:00 UTC, which matches "today" below.
    // The 672 slots are 900,000 ms apart, so the last starts on 2027-01-22 at 07:45 UTC.
    const qint64 start = 1'800'000'000'000;
    for (int i = 0; i < 7 * 96; ++i)
        slots.push_back(zk::Json{{"start_ms", start + qint64(i) * 15 * 60'000}, {"cap", "4"}, {"held", "1"}, {"sold", "0"},
                                 {"left", "3"}, {"version", "2"}, {"closed", i % 13 == 0}, {"custom", i % 7 == 0},
                                 {"valid", true}});
    // London is on UTC in January, hence the offset of 0.
    return zk::Json{{"tz", "Europe/London"}, {"len", 15}, {"slots", slots}, {"today", "2027-01-15"}, {"offset_min", 0}}.dump();
}

void BM_SlotWeekRead(benchmark::State& state) {
    const std::string text = weekText();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        // Declared first and so destroyed last: the frame also covers freeing the week that was
        // read.
        const zk::bench::FrameTimes::Frame timed(frames);
        const zk::ShopStockSlots week = zk::ShopStockSlots::fromJson(zk::parseJsonOrThrow(QByteArrayView(text.data(), qsizetype(text.size()))));
        int minutes = 0;
        // The sum gives the wall time conversions a result that is used. With quarter hours on the
        // clock, each of the 168 hours adds 0 + 15 + 30 + 45 = 90, which makes 15,120.
        for (const zk::ShopStockSlot& s : week.slots) minutes += week.wall(s.startMs).time().minute();
        benchmark::DoNotOptimize(minutes);
    }
}
BENCHMARK(BM_SlotWeekRead)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goals: the slot rule's check of 60 x 4 exceptions within 1 ms; a week of 7 x 96 slots read within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const struct {
            const char* name;
            const char* what;
            double goalMs;
        } goals[] = {{"BM_SlotRuleError", "slot rule check, 60 x 4", 1}};
        for (const auto& g : goals) {
            const auto run = reporter.cpu().find(g.name);
            if (run == reporter.cpu().end()) continue;
            // The benchmark reports in microseconds: 400 prints as 0.400 ms, and the goal is
            // scaled up by 1000 for the comparison. Changing its unit would break both.
            std::printf("  %-36s %6.3f ms (goal <= %g ms)  %s\n", g.what, run->second / 1000.0, g.goalMs,
                        run->second <= g.goalMs * 1000 ? "met" : "MISSED");
        }
        // Kept out of the table above because this goal is for the worst frame by the wall clock,
        // not for CPU time.
        reporter.frames("7 x 96 slots read", "BM_SlotWeekRead", 16);
    });
}
