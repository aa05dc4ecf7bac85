// A store page's cart of 200 signed-in lines recomposed as one change makes the
// bar and sheet read it: one quantity edit queued (its notification updates the
// quantity of each of the 200 watched products), then the shown lines, the
// pieces and the amounts. Goal: within 1 ms.
#include "core/json.h"
#include "core/uncaught_error.h"
#include "ratio_reporter.h"
#include "services/shop/cart/shop_store_cart.h"

#include <QCoreApplication>

namespace {

constexpr int kLines = 200;

// One group whose merchantid 7 and locationid 3 are the two arguments the store is built with
// below. Indexes divisible by 5 carry the fractional quantity 1.5, the rest 2; those divisible by
// 9 are unchecked.
zk::ShopCartList serverCart() {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < kLines; ++i) {
        const std::string id = std::to_string(5001 + i);
        items.push_back(zk::Json{{"itemid", id},
                                 {"ref", {{"productid", std::to_string(9001 + i)}, {"skuid", "0"}, {"picks", zk::Json::object()}}},
                                 {"card", {{"title", "Teh tarik " + id}}},
                                 {"qty", i % 5 ? "2" : "1.5"},
                                 {"checked", i % 9 != 0},
                                 {"sections", zk::Json::array({std::to_string(1 + i % 6)})},
                                 {"quote", {{"currency", "MYR"}, {"unit", "350"}, {"line", "700"}}}});
    }
    return zk::ShopCartList::fromJson(zk::Json{
        {"groups", zk::Json::array({zk::Json{{"merchantid", "7"}, {"locationid", "3"}, {"items", items}}})},
        {"count", kLines}});
}

struct NoTimer : zk::OneShotTimer {};

void BM_StoreCartRecompose(benchmark::State& state) {
    const zk::ShopCartList cart = serverCart();
    zk::TimeSource time;
    // The delay and the callback are both dropped, so work scheduled through this source never
    // fires and cannot land inside a timed iteration.
    time.oneShot = [](qint64, std::function<void()>) { return std::make_unique<NoTimer>(); };
    zk::ShopStoreCartDeps deps;
    // Holds the cart by reference, so the cart is declared before the store and outlives it. With
    // no co_await the reply is ready without an event loop.
    deps.server.list = [&cart](std::optional<QList<zk::ShopGuestCartLine>>, QString, QString)
        -> QCoro::Task<zk::ShopCartList> { co_return cart; };
    deps.time = &time;
    deps.loggedIn = [] { return true; };
    zk::ShopStoreCart store(std::move(deps), QStringLiteral("7"), QStringLiteral("3"));
    zk::runDetached(store.load(), QStringLiteral("bench"));  // answered at once
    // Also guards the index kLines / 2 below, which needs a loaded cart.
    if (store.lines().size() != kLines) {
        state.SkipWithError("cart not loaded");
        return;
    }
    for (const zk::ShopStoreCartLine& line : store.lines()) store.watch(line.productid);
    // A copy, so the line handed to each edit stays the same whatever the store does to its own.
    const zk::ShopStoreCartLine edited = store.lines()[kLines / 2];
    int n = 0;
    for (auto _ : state) {
        // Runs through 2 to 7, then 1, and repeats, so no edit asks for the quantity the one
        // before it set.
        store.setQty(edited, QString::number(1 + (++n % 7)));
        benchmark::DoNotOptimize(store.lines());
        benchmark::DoNotOptimize(store.pieces());
        benchmark::DoNotOptimize(store.amounts());
    }
}
BENCHMARK(BM_StoreCartRecompose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a 200-line in-store cart recomposed within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto run = reporter.cpu().find("BM_StoreCartRecompose");
        // No entry, as when a filter left the benchmark out, prints nothing. The figure is read as
        // microseconds, the unit registered above: 640 prints as 0.640 ms and meets the goal.
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "200-line cart, one edit recomposed",
                        run->second / 1000.0, run->second <= 1000 ? "met" : "MISSED");
    });
}
