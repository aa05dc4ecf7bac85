// Reading the largest entries page the balance pages ask for: 1,000 entries
// with their assets (five, one of 18 decimals) through the strict readers,
// 38-digit amounts included. Goal: under 16 ms by the wall clock, the worst
// read, on two cores (run it under
// taskset -c 0,1); the goal is printed after the run.
#include "models/money/balance/balance_records.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

zk::Json page() {
    using zk::Json;
    Json assets = Json::array();
    const char* codes[] = {"MYR", "USD", "PTS", "ETH", "JPY"};
    const int decimals[] = {2, 2, 0, 18, 0};
    for (int i = 0; i < 5; ++i)
        assets.push_back(Json{{"asset", codes[i]}, {"kind", i == 2 ? 2 : 1}, {"decimals", decimals[i]}, {"state", 1},
                              {"symbol", ""}, {"min", "1"},
                              {"caps", {{"transfer", {{"ok", true}, {"reason", ""}}}, {"receive", {{"ok", false}, {"reason", "paused"}}}}}});
    Json items = Json::array();
    for (int i = 0; i < 1000; ++i) {
        // Appended, not added: GCC 12 warns falsely (-Wrestrict) on adding two temporaries.
        std::string amount(1, char('1' + i % 9));
        amount.append(size_t(10 + i % 28), '7');
        items.push_back(Json{{"entryid", std::to_string(1000000 + i)}, {"txnid", std::to_string(2000000 + i)},
                             {"asset", codes[i % 5]}, {"type", 3}, {"step", i % 50 == 0 ? 41 : 0},
                             {"delta", (i % 2 ? "-" : "") + amount}, {"avail_after", amount},
                             {"time", 1700000000 + i},
                             {"peer", {{"sn", std::to_string(10000 + i)}, {"name", "Ann"}, {"avatar", ""}, {"realname", "Ann Lee"}}}});
    }
    return Json{{"items", items}, {"next", "1000"}, {"assets", assets}};
}

void readEntriesPage(benchmark::State& state) {
    const zk::Json value = page();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        const zk::BalanceEntriesPage p = zk::BalanceEntriesPage::fromJson(value);
        benchmark::DoNotOptimize(zk::balanceShownEntries(p.items).size());
    }
}

}  // namespace

BENCHMARK(readEntriesPage)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("goal: readEntriesPage under 16 ms by the wall clock (the worst read)\n");
        reporter.frames("an entries page of 1,000 read", "readEntriesPage", 16);
    });
}
