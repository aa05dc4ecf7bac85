// The console's order page over an order of 200 lines, 20 escrow funds and
// 100 adjustments of them, built and laid out at 480 points wide (goal:
// within 16 ms by the wall clock, the worst), as it shows once the detail, the summary and the
// adjustments are in: the page made and shown is a frame, and so is each turn
// after it that makes and places the parts below, down to the last one.
#include "features/staff/shop_ops/shop_ops_order_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_order_view.h"

#include "core/json.h"
#include "later_turns.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

namespace {

// Builds the detail object as it goes straight into the reader, with no state or key envelope
// around it. Amounts are whole numbers in strings: the due amount "620000" with 2 decimals is
// 6200.00 MYR.
zk::Json detailJson() {
    zk::Json lines = zk::Json::array();
    for (int i = 0; i < 200; ++i)
        lines.push_back(zk::Json{{"title", "Oolong tea, 100 g tin no. " + std::to_string(i)},
                                 {"spec", i % 3 == 0 ? "Roasted" : ""},
                                 {"qty", "2"},
                                 {"refund_qty", i % 10 == 0 ? "1" : "0"},
                                 {"pay_amt", std::to_string(3000 + i)},
                                 {"refunded", i % 10 == 0 ? "1500" : "0"}});
    zk::Json funds = zk::Json::array();
    // Ids run from 8100 to 8119. The adjustments refer to the same range through i % 20, so the
    // two counts change together.
    for (int i = 0; i < 20; ++i)
        funds.push_back(zk::Json{{"fundid", std::to_string(8100 + i)}, {"escrow", 1}, {"asset", "MYR"},
                                 {"paid", "50000"}, {"subsidy", i % 2 ? "500" : "0"}, {"fee", "1000"},
                                 {"refunded", "2000"}, {"settled", "0"}, {"reserve", "100"}, {"state", 2}});
    zk::Json pays = zk::Json::array({zk::Json{{"due", {{"fiat", "MYR"}, {"amount", "620000"}, {"decimals", 2}}},
                                              {"method", 2}, {"state", 5}, {"paid_ms", 1767000000000LL}}});
    return zk::Json{{"order",
                     {{"merchantid", "3001"}, {"orderid", "7101"}, {"no", "SO-20261231-7101"}, {"store_name", "Ann's Teas"},
                      {"buyer_sn", "20002"}, {"state", 50}, {"method", 2}, {"currency", "MYR"}, {"payable", "620000"},
                      {"risk", 1}, {"create_ms", 1766990000000LL}, {"paid_ms", 1767000000000LL}}},
                    {"lines", lines},
                    {"pays", pays},
                    {"funds", funds},
                    {"invoice", {{"state", 2}, {"has_file", true}}}};
}

// Spreads the adjustments evenly, five to a fund: fund 8100 gets 9000, 9020, 9040, 9060 and 9080.
// The benchmark checks for 100 entries and looks up the last id, 9099, so a new count has to be
// carried over there.
zk::ShopOpsPage<zk::AdminShopFundAdjust> adjustPage() {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < 100; ++i)
        items.push_back(zk::Json{{"instid", std::to_string(9000 + i)}, {"fundid", std::to_string(8100 + i % 20)},
                                 {"orderid", "7101"}, {"asset", "MYR"}, {"amount", std::to_string(100 + i)},
                                 {"state", 2 + i % 2}, {"code", "peer_reject"}});
    return zk::ShopOpsPage<zk::AdminShopFundAdjust>::of(zk::Json{{"items", items}}, zk::AdminShopFundAdjust::maybe);
}

void BM_OrderPageBuilt(benchmark::State& state) {
    // Read once before the loop, so parsing stays out of the timings; each round's calls hand out
    // copies.
    const zk::AdminShopOrderDetail detail = *zk::AdminShopOrderDetail::maybe(detailJson());
    const zk::ShopOpsPage<zk::AdminShopFundAdjust> adjusts = adjustPage();
    zk::AdminShopOpsHome home;
    home.acts = {QStringLiteral("addr_view"), QStringLiteral("invoice_view")};
    zk::bench::FrameTimes frames(state);
    zk::bench::LaterTurns later;
    for (auto _ : state) {
        // The controller and its data are prepared off the clock; only the view's work is
        // measured.
        state.PauseTiming();
        zk::ShopOpsOrderDeps deps;
        deps.detail = [&detail](QString, QString) -> QCoro::Task<zk::AdminShopOrderDetail> { co_return detail; };
        deps.home = [&home]() -> QCoro::Task<std::optional<zk::AdminShopOpsHome>> { co_return home; };
        deps.canStart = [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
        deps.adjusts = [&adjusts](QString, QString) -> QCoro::Task<zk::ShopOpsPage<zk::AdminShopFundAdjust>> {
            co_return adjusts;
        };
        auto* page = new zk::ShopOpsOrderController(std::move(deps), QStringLiteral("3001"), QStringLiteral("7101"));
        page->onInit();  // every call answers at once
        // Relies on the calls above never suspending: both results must be in by the time onInit()
        // returns.
        if (!page->detail() || !page->adjusts() || page->adjusts()->size() != 100) state.SkipWithError("order not loaded");
        frames.awaitInput();  // the order opened
        state.ResumeTiming();
        frames.begin();
        auto* view = new zk::ShopOpsOrderView(page);
        view->resize(480, 900);
        view->show();
        // Forces the layout inside this frame instead of leaving it to a posted request in a later
        // turn.
        view->layout()->activate();
        auto* list = view->findChild<QScrollArea*>(QStringLiteral("shopops_ordd_list"));
        // The scrolled content has a layout of its own. If the list isn't found, laidOut stays
        // false and the round ends in an error.
        if (list) list->widget()->layout()->activate();
        frames.end();
        // The turns after it, until the forced refund, the page's last row, is placed within the list.
        const auto laidOut = [&] {
            // Looked up afresh on each call, since the row may be made only in a later turn.
            auto* last = view->findChild<QWidget*>(QStringLiteral("shopops_ordd_force_refund"));
            if (!list || !last || !view->findChild<QWidget*>(QStringLiteral("shopops_adj_9099"))) return false;
            // The row's bottom edge in the content's coordinates: a row 40 high at y 5000 gives
            // 5040, and the content must be at least that tall.
            const int bottom = last->mapTo(list->widget(), QPoint(0, last->height())).y();
            return last->isVisible() && bottom > 0 && list->widget()->height() >= bottom;
        };
        later.until(frames, laidOut, [] {});
        state.PauseTiming();
        if (!laidOut()) state.SkipWithError("the page's parts not all shown and placed");
        // The view goes first because it was built on the controller, which is deleted separately
        // here. Pending events are then run off the clock, so they don't fall into the next
        // round's frame.
        delete view;
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OrderPageBuilt)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the order page of 200 lines, 20 funds and 100 adjustments built and laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The name must match the registered benchmark; it has no argument suffix because none is
        // passed.
        reporter.frames("order page built and laid out", "BM_OrderPageBuilt", 16);
    });
}
