// A page of 200 store orders read from the server's answer and laid out in
// the merchant order list: the page parsed, handed to the list, its 200 rows
// built and laid out at 480 points wide. Goal: within 16 ms.
#include "features/shop/morder/shop_morder_list_controller.h"
#include "features/shop/morder/ui/shop_morder_list_view.h"
#include "features/shop/morder/ui/shop_morder_tile.h"

#include "core/json.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

namespace {

constexpr int kRows = 200;

QByteArray pageText() {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < kRows; ++i) {
        const std::string id = std::to_string(9000 + i);
        items.push_back(zk::Json{{"orderid", id}, {"no", "M20261228000" + std::to_string(10000 + i)}, {"merchantid", "5"},
                                 {"locationid", "0"}, {"state", 10}, {"method", i % 5 + 1},
                                 {"total", {{"fiat", "MYR"}, {"amount", std::to_string(1990 + i)}, {"decimals", 2}}},
                                 {"buyer", {{"sn", "100000000000000" + std::to_string(1000 + i)}, {"nick", "Buyer " + id}}},
                                 {"lines", zk::Json::array({zk::Json{{"title", "Kopi beans 500 g"}, {"spec", "Whole bean"}, {"qty", "2"}}})},
                                 {"more", i % 3}, {"deadline_ms", 1767000000000LL},
                                 {"actions", zk::Json::array({i % 2 ? "accept" : "confirm_pay"})}});
    }
    return QByteArray::fromStdString(zk::Json{{"items", items}, {"cursor", "next"}, {"counts", {{"accept", 120}}}}.dump());
}

void BM_ListPageReadAndLaidOut(benchmark::State& state) {
    const QByteArray text = pageText();
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray answer = text;
        zk::ShopMOrderListDeps deps;
        deps.list = [&answer](zk::ShopMListQuery) -> QCoro::Task<zk::ShopOrderPage> {
            co_return zk::ShopOrderPage::fromJson(zk::parseJson(answer).value_or(zk::Json::object()));
        };
        zk::ShopMOrderListArgs args;
        args.arguments = zk::Json{{"merchantid", "5"}};
        zk::ShopMOrderListController list(std::move(deps), std::move(args));
        zk::ShopMOrderListViewParts parts;
        parts.row = [](const zk::ShopOrderCard& o, bool busy, std::function<void()> open,
                       std::function<void(const QString&)> act, QWidget* parent) -> QWidget* {
            zk::ShopMOrderTileArgs a;
            a.onOpen = std::move(open);
            a.onAct = std::move(act);
            a.busy = busy;
            return new zk::ShopMOrderTile(o, std::move(a), parent);
        };
        zk::ShopMOrderListView view(list, std::move(parts));
        view.resize(480, 900);
        view.show();
        state.ResumeTiming();
        list.start();  // answered at once: read, rows built
        view.layout()->activate();
        view.scroll()->widget()->layout()->activate();
        state.PauseTiming();
        if (list.state().get().items.size() != kRows) state.SkipWithError("page not read");
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListPageReadAndLaidOut)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: a 200-row merchant order page read and laid out within 16 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto it = reporter.cpu().find("BM_ListPageReadAndLaidOut");
        if (it != reporter.cpu().end())
            std::printf("  %-36s %6.2f ms (goal <= 16 ms)  %s\n", "200-row page read and laid out", it->second,
                        it->second <= 16 ? "met" : "MISSED");
    });
}
