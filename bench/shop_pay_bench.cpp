// The checkout payment page of 10 orders of 5 rows each (crypto quotes, QR,
// offline, balance): the page model made anew and the view rebuilt and laid
// out, as when a deadline passes (goal: within 16 ms by the wall clock, the worst), and the clock's tick,
// which rewrites only the countdowns (goal: under 1 ms).
#include "features/shop/order/shop_pay_controller.h"
#include "features/shop/order/ui/shop_pay_view.h"
#include "services/shop/order/shop_pay_calls.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

#include <cstdio>

namespace {

zk::Json checkout(int orders, int rows, qint64 now) {
    using zk::Json;
    Json list = Json::array();
    for (int o = 0; o < orders; ++o) {
        Json pay = Json::array();
        for (int r = 0; r < rows; ++r) {
            const int method = r % 5 == 4 ? 1 : r % 3 == 0 ? 3 : r % 3 == 1 ? 5 : 4;
            Json row{{"payid", std::to_string(80000 + o * 10 + r)}, {"kind", 1}, {"method", method}, {"state", method == 3 ? 6 : 1},
                     {"due", Json{{"fiat", "MYR"}, {"amount", "4590"}, {"decimals", 2}}}};
            if (method == 3) {
                row["networkid"] = "2";
                row["tokenid"] = "31";
                row["intentid"] = std::to_string(90000 + o * 10 + r);
                row["pay_to"] = "0x1111111111111111111111111111111111111111";
                row["need"] = "18000000";
                row["symbol"] = "USDT";
                row["decimals"] = 6;
                row["quote_expire_ms"] = now + 600000 + o * 10000 + r * 1000;  // one deadline per row
            }
            pay.push_back(row);
        }
        list.push_back(Json{{"orderid", std::to_string(1000 + o)}, {"no", "SO" + std::to_string(1000 + o)},
                            {"merchantid", std::to_string(500 + o)}, {"locationid", "0"},
                            {"store", Json{{"name", "Kopi Corner " + std::to_string(o)}}}, {"pay", Json{{"rows", pay}}}});
    }
    return Json{{"checkoutid", "7001"}, {"state", 1}, {"expire_ms", now + 1800000},
                {"pts_total", Json{{"asset", "PTS"}, {"amount", "1250"}, {"decimals", 2}}}, {"orders", list}};
}

// A clock the bench moves across the first quote's deadline and back.
class FlipClock : public zk::Clock {
public:
    qint64 now = 1'700'000'000'000;
    qint64 nowMs() const override { return now; }
    qint64 monotonicMs() const override { return now; }
};

// Timers that never fire: the bench drives the page itself.
class Idle : public zk::PeriodicTimer {};
class IdleOnce : public zk::OneShotTimer {};

struct Page {
    FlipClock clock;
    const qint64 start = clock.now;
    zk::Json reply = checkout(10, 5, clock.now);
    zk::ShopPayCalls calls{zk::ShopPayTransport{
        [this](QString, zk::Json, bool) -> QCoro::Task<zk::Result> {
            co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"key", "system.success"}, {"value", reply}});
        },
        {},
        {}}};
    std::unique_ptr<zk::ShopPayController> controller;

    Page() {
        zk::ShopPayDeps deps;
        deps.api = &calls;
        deps.time.clock = &clock;
        deps.time.periodic = [](qint64, std::function<void()>) { return std::make_unique<Idle>(); };
        deps.time.oneShot = [](qint64, std::function<void()>) { return std::make_unique<IdleOnce>(); };
        deps.caps = []() -> QCoro::Task<zk::ShopPayCaps> { co_return zk::ShopPayCaps{true, true}; };
        controller = std::make_unique<zk::ShopPayController>(std::move(deps), QStringLiteral("7001"), zk::ShopPayHints{});
        controller->onInit();
        while (!controller->checkout()) QCoreApplication::processEvents();
    }
};

void BM_RebuildAsADeadlinePasses(benchmark::State& state) {
    Page page;
    zk::ShopPayView view(*page.controller, {});
    view.resize(420, 900);
    view.show();
    QCoreApplication::sendPostedEvents();
    bool past = false;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        // The first quote's deadline passes (or, every other time, comes back): one row's block changes.
        past = !past;
        page.clock.now = page.start + (past ? 600500 : 599000);
        page.controller->redraw();
        view.rebuild();
        view.layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The page the rebuild replaced goes, as it does on the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["rows"] = 50;
}
BENCHMARK(BM_RebuildAsADeadlinePasses)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Tick(benchmark::State& state) {
    Page page;
    zk::ShopPayView view(*page.controller, {});
    view.resize(420, 900);
    view.show();
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) view.tick();
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: a payment page of 10 orders of 5 rows rebuilt within 16 ms by the wall clock (the worst), its tick under 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("BM_RebuildAsADeadlinePasses", "BM_RebuildAsADeadlinePasses", 16);
        const auto tick = reporter.cpu().find("BM_Tick");
        if (tick != reporter.cpu().end()) {
            const double ms = tick->second / 1000;  // reported in microseconds
            std::printf("  %-36s %6.3f ms (goal < 1 ms)  %s\n", "BM_Tick", ms, ms < 1 ? "met" : "MISSED");
        }
    });
}
