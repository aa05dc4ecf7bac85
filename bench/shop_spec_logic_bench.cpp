// The SKU matrix's rebuild after an edit of a product at the SKU limit: two
// dimensions of 20 and 25 values over 500 saved SKUs, one value moved each
// round so every SKU is found again by its combination and reordered. Goal:
// within 1 ms.
#include "ratio_reporter.h"
#include "services/shop/editing/shop_spec_logic.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

zk::ShopSpecDim dim(zk::ShopLocalNumbers& numbers, const QString& id, int values) {
    zk::ShopSpecDim d = zk::ShopSpecDim::make(numbers, id);
    for (int i = 0; i < values; ++i) {
        d.values.append(zk::ShopSpecValue::make(numbers));
        d.values.last().valid = id + QString::number(100 + i);
    }
    return d;
}

void BM_Rebuild(benchmark::State& state) {
    zk::ShopLocalNumbers numbers;
    QList<zk::ShopSpecDim> dims = {dim(numbers, QStringLiteral("7"), 20), dim(numbers, QStringLiteral("8"), 25)};
    QList<zk::ShopSkuRef> skus = zk::ShopSpecLogic::rebuild(dims, {}, QStringLiteral("990"));
    for (qsizetype i = 0; i < skus.size(); ++i) skus[i]->skuid = QString::number(900000 + i);
    int n = 0;
    for (auto _ : state) {
        dims[1].values.move(n % 25, (n + 7) % 25);
        ++n;
        skus = zk::ShopSpecLogic::rebuild(dims, skus, QStringLiteral("990"));
        benchmark::DoNotOptimize(skus);
    }
    if (skus.size() != 500) state.SkipWithError("the rebuild lost SKUs");
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a rebuild of 20 x 25 values over 500 SKUs within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto run = reporter.cpu().find("BM_Rebuild");
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "20 x 25 values, 500 SKUs", run->second / 1000.0,
                        run->second <= 1000 ? "met" : "MISSED");
    });
}
