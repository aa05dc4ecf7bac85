// The cart page's 200-line cart across 10 stores after one tick: the line's
// tick shown (its set answered at once), then the selected lines and the
// totals per unit read again, as the page redraws its bottom bar. Goal: within 1 ms.
#include "core/json.h"
#include "core/result.h"
#include "features/shop/cart/shop_cart_controller.h"
#include "features/shop/cart/shop_cart_rules.h"
#include "ratio_reporter.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"

#include <QCoreApplication>

namespace {

// Must divide evenly by kStores: 200 / 10 gives 20 lines a store. A remainder would be lost in the
// integer division, and the size check in BM_CartPageTick would then stop the run.
constexpr int kLines = 200;
constexpr int kStores = 10;

zk::Json serverCart() {
    zk::Json groups = zk::Json::array();
    for (int g = 0; g < kStores; ++g) {
        zk::Json items = zk::Json::array();
        for (int i = 0; i < kLines / kStores; ++i) {
            const std::string id = std::to_string(5001 + g * 100 + i);
            // Stores 0, 3, 6 and 9 are in SGD and the other six in MYR, so the totals have two
            // currencies to keep apart.
            const char* currency = g % 3 ? "MYR" : "SGD";
            items.push_back(zk::Json{{"itemid", id},
                                     {"ref", {{"productid", id}, {"skuid", "0"}}},
                                     {"card", {{"merchantid", std::to_string(70 + g)}, {"productid", id}, {"title", "Kopi " + id}}},
                                     {"qty", "2"},
                                     {"checked", i % 4 != 0},
                                     {"quote", {{"currency", currency}, {"unit", "350"}, {"line", "700"}}}});
        }
        groups.push_back(zk::Json{{"merchantid", std::to_string(70 + g)}, {"locationid", "0"}, {"items", items}});
    }
    return zk::Json{{"groups", groups}, {"count", kLines}};
}

QCoro::Task<zk::Result> answer(zk::Json value) {
    co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"key", "system.success"}, {"value", std::move(value)}});
}

void BM_CartPageTick(benchmark::State& state) {
    const zk::Json cart = serverCart();
    // Only the list call gets the cart; any other path, the tick's included, succeeds with an
    // empty object. The cart is captured by reference, so it is declared before the api and
    // outlives it.
    zk::ShopCartApi api([&cart](QString path, zk::Json, bool) {
        return answer(path == QLatin1String("/shop/cart/list") ? cart : zk::Json::object());
    });
    zk::ShopCartCount count([] { return QStringLiteral("1001"); });
    zk::ShopCartDeps deps;
    deps.api = &api;
    deps.count = &count;
    deps.signedIn = [] { return true; };
    deps.time.oneShot = {};
    zk::ShopCartController page(std::move(deps));
    // No event loop runs here, so the load has to finish inside this call. It can, because
    // answer() awaits nothing.
    page.start();  // answered at once
    if (page.all().size() != kLines) {
        state.SkipWithError("cart not loaded");
        return;
    }
    // Index 100 is the first line of store 5 if the page keeps the reply's order. That line has i
    // = 0 and so arrives unticked, and the first pass, which ticks it, is a real change.
    const QString id = page.all()[kLines / 2].itemid;
    bool on = false;
    for (auto _ : state) {
        // The flag flips inside the argument, so the passes alternate between ticking and
        // unticking and none repeats the state before it.
        page.checkLine(id, on = !on);
        benchmark::DoNotOptimize(page.selectedIds());
        benchmark::DoNotOptimize(zk::shopCartTotals(*page.state().get().cart));
    }
}
BENCHMARK(BM_CartPageTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a 200-line cart's selection and totals after a tick within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The time is in the unit the benchmark was registered with, microseconds: 850 prints as
        // 0.850 ms and meets the limit of 1000. A benchmark that was filtered out has no entry and
        // prints nothing.
        const auto run = reporter.cpu().find("BM_CartPageTick");
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "200-line cart, one tick",
                        run->second / 1000.0, run->second <= 1000 ? "met" : "MISSED");
    });
}
