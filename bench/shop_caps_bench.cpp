// The capabilities page's switch over a store of 200 capabilities in 40
// chains five deep: switching a chain's top on with half the store on (the
// walk brings in the four below it), and switching a chain's bottom off with
// everything on (the walk finds the four above it by scanning the list each
// step). Goal: each within 1 ms.
#include "models/shop/common/shop_caps.h"
#include "ratio_reporter.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kChains = 40;
constexpr int kDepth = 5;

QString code(int chain, int level) { return QStringLiteral("cap_%1_%2").arg(chain).arg(level); }

QList<zk::ShopCap> store() {
    QList<zk::ShopCap> caps;
    for (int c = 0; c < kChains; ++c)
        for (int l = 0; l < kDepth; ++l) {
            zk::ShopCap cap;
            cap.code = code(c, l);
            if (l + 1 < kDepth) cap.deps = {code(c, l + 1)};
            caps << cap;
        }
    return caps;
}

void BM_ToggleOn(benchmark::State& state) {
    const QList<zk::ShopCap> caps = store();
    QStringList on;
    for (int c = 0; c < kChains; c += 2)
        for (int l = 0; l < kDepth; ++l) on << code(c, l);
    const QSet<QString> blocked{code(kChains - 1, kDepth - 1)};
    int n = 0;
    QStringList out;
    for (auto _ : state) {
        out = zk::shopCapsToggle(caps, on, code(1 + 2 * (n++ % (kChains / 2)), 0), true, blocked);
        benchmark::DoNotOptimize(out);
    }
    if (out.size() < on.size() + kDepth - 1) state.SkipWithError("the walk missed dependencies");
}
BENCHMARK(BM_ToggleOn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ToggleOff(benchmark::State& state) {
    const QList<zk::ShopCap> caps = store();
    QStringList on;
    for (const zk::ShopCap& c : caps) on << c.code;
    int n = 0;
    QStringList out;
    for (auto _ : state) {
        out = zk::shopCapsToggle(caps, on, code(n++ % kChains, kDepth - 1), false, {});
        benchmark::DoNotOptimize(out);
    }
    if (out.size() != on.size() - kDepth) state.SkipWithError("the walk left users on");
}
BENCHMARK(BM_ToggleOff)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a switch over 200 capabilities in five-deep chains within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        for (const char* name : {"BM_ToggleOn", "BM_ToggleOff"}) {
            const auto run = reporter.cpu().find(name);
            if (run != reporter.cpu().end())
                std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", name, run->second / 1000.0,
                            run->second <= 1000 ? "met" : "MISSED");
        }
    });
}
