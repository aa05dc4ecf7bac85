// The clone wizard's signature of its options, which it computes on every
// redraw to tell whether the last check still applies: options that pick
// 5,000 products (and 40 sections, four mapped locations, a new store's
// fields). Goal: within 1 ms.
#include "models/shop/clone/shop_clone_opts.h"
#include "ratio_reporter.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

zk::ShopCloneOpts opts() {
    zk::ShopCloneOpts o;
    o.sourceKind = 1;
    o.sourceMerchantid = QStringLiteral("1001");
    o.mode = 1;
    // Ids run from 1001000 to 1005999. BM_Sig5000 looks for the last one, so a new count or start
    // has to be carried over there.
    for (int i = 0; i < 5000; ++i) o.pickProducts << QString::number(1001000 + i);
    for (int i = 0; i < 40; ++i) o.pickSections << QStringLiteral("c%1").arg(100 + i);
    // Counts from 1, so the source locations are "1" to "4" with the names "Place 1" to "Place 4".
    for (int i = 1; i <= 4; ++i) {
        zk::ShopCloneLoc loc;
        loc.from = QString::number(i);
        loc.build = true;
        loc.name = zk::ShopLabels(QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("Place %1").arg(i)}});
        o.locations << loc;
    }
    // The name keeps its empty zh and ms entries, so the signature is taken over blank texts as
    // well as filled ones.
    o.newStore = zk::Json{{"kind", 1},
                          {"groupid", "0"},
                          {"name", zk::Json{{"zh", ""}, {"en", "Kopi Two"}, {"ms", ""}}},
                          {"lang", "en"},
                          {"currency", "MYR"},
                          {"country", "MY"},
                          {"tz", "Asia/Kuala_Lumpur"},
                          {"modes", 1},
                          {"has_venue", false}};
    return o;
}

void BM_Sig5000(benchmark::State& state) {
    // Built once and const, so the timed part is sig() alone and each pass signs the same options.
    const zk::ShopCloneOpts o = opts();
    std::string sig;
    for (auto _ : state) {
        sig = o.sig();
        benchmark::DoNotOptimize(sig);
    }
    // 1001000 + 4999 = 1005999 is the last product picked, so a signature that stops early in the
    // list fails here. The search runs after the loop and costs no measured time.
    if (sig.find("1005999") == std::string::npos) state.SkipWithError("the signature left products out");
}
BENCHMARK(BM_Sig5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: the signature of clone options picking 5,000 products within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The value is in microseconds, as registered: 1000 is exactly 1 ms and still counts as
        // met.
        const auto run = reporter.cpu().find("BM_Sig5000");
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "BM_Sig5000", run->second / 1000.0,
                        run->second <= 1000 ? "met" : "MISSED");
    });
}
