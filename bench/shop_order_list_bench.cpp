// The buyer's order list at a page of 100 orders: the reply's text read into
// cards (parse and the lenient readers) and the list laid out with its 100
// places, the cards in view built with their action bars, from the refresh to
// the activated layout and the list's viewport drawn. Goal: every such frame
// within 16 ms by the wall clock (its CPU time printed beside it).
#include "core/json.h"
#include "core/result.h"
#include "core/uncaught_error.h"
#include "features/shop/order/shop_order_list_controller.h"
#include "features/shop/order/ui/shop_order_list_view.h"
#include "ratio_reporter.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/order/shop_order_api.h"
#include "services/shop/order/ui/shop_order_card_tile.h"

#include <QApplication>
#include <QScrollArea>

#include <memory>

namespace {

// One page of the order list as the server sends it.
QByteArray pageText(int n) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(70000 + i);
        items.push_back(zk::Json{
            {"orderid", id},
            {"no", "SO" + id},
            {"merchantid", std::to_string(100 + i % 8)},
            {"store", {{"name", "Kopi Kampung " + std::to_string(i % 8)}}},
            {"state", i % 3 ? 40 : 10},
            {"method", 1 + i % 5},
            {"deadline_ms", 1766000000000LL + i * 60000LL},
            {"total", {{"fiat", "MYR"}, {"amount", std::to_string(1200 + i)}, {"decimals", 2}}},
            {"lines", zk::Json::array({zk::Json{{"title", "Kopi O Kosong Ais"}, {"spec", "Large"}, {"qty", "2"}},
                                       zk::Json{{"title", "Roti Bakar"}, {"qty", "1"}}})},
            {"more", i % 4},
            {"actions", i % 3 ? zk::Json::array({"confirm_receipt", "extend_receipt", "contact"})
                              : zk::Json::array({"pay", "cancel", "contact"})}});
    }
    const zk::Json reply{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}, {"cursor", "c1"}}}};
    return QByteArray::fromStdString(reply.dump());
}

void BM_OrderListPage(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray text = pageText(n);
    zk::ShopOrderApi api([text](QString, zk::Json, bool) -> QCoro::Task<zk::Result> {
        co_return zk::Result::fromMap(zk::parseJsonOrThrow(text.toStdString()));
    });
    zk::ShopOrderActions actions;
    zk::ShopOrderListDeps deps;
    deps.api = &api;
    deps.actions = &actions;
    zk::ShopOrderListController controller(std::move(deps));
    zk::ShopOrderListViewParts parts;
    parts.card = [&api, &actions](const zk::ShopOrderCard& card, std::function<QCoro::Task<>()> onDone,
                                  std::function<void()> onTap, QWidget* parent) -> QWidget* {
        zk::ShopOrderCardTileArgs a;
        a.card = card;
        a.actions = &actions;
        a.api = &api;
        a.onDone = std::move(onDone);
        a.onTap = std::move(onTap);
        return new zk::ShopOrderCardTile(std::move(a), parent);
    };
    zk::ShopOrderListView view(controller, parts);
    view.resize(420, 800);
    view.show();
    controller.start();
    QApplication::processEvents();
    zk::bench::FrameTimes frames;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        frames.awaitInput();  // the user's pull
        state.ResumeTiming();
        frames.time([&] {
            zk::runDetached(controller.pull(), QStringLiteral("bench"));  // answered at once
            // The redraw on the next turn, then the layouts down to the last card's geometry.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            // The list's visible part painted through the window's backing store.
            if (view.scroll()) view.scroll()->viewport()->repaint();
        });
        state.PauseTiming();
        // Every card has its place in the list; those in view are built.
        const QList<zk::ShopOrderCardTile*> cards = view.findChildren<zk::ShopOrderCardTile*>();
        const QWidget* list = view.scroll() ? view.scroll()->widget() : nullptr;
        const bool laidOut = view.cardCount() == n && !cards.isEmpty() && list && list->height() > n * 100;
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("cards missing or not laid out");
            break;
        }
    }
    frames.report(state);
}
BENCHMARK(BM_OrderListPage)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goal: a 100-card order page read, laid out and drawn within 16 ms by the wall clock\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("order page of 100, read + layout + frame", "BM_OrderListPage/100", 16);
    });
}
