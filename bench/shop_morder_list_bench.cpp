// The merchant order list (the real ShopMOrderListController and
// ShopMOrderListView at 480 points wide). A page of 200 store orders read from
// the server's answer and laid out: the page parsed, handed to the list, its
// first rows built and laid out (goal: within 16 ms). And the list with 100,
// 1,000 and 5,000 orders built, scrolled to its end: one more page of 50
// answered to "more", appended, the next rows built as the end is near, laid
// out and a frame of the list painted through the window's backing store.
// Goals: at 5,000 within 2x of the same at 100 (the anchor, CPU), and every
// frame within 16 ms by the wall clock.
#include "features/shop/morder/shop_morder_list_controller.h"
#include "features/shop/morder/ui/shop_morder_list_view.h"
#include "features/shop/morder/ui/shop_morder_tile.h"

#include "core/json.h"
#include "ratio_reporter.h"
#include "widgets/ui/app_row_column.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int kRows = 200;

zk::Json pageJson(int from, int count, bool more) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < from + count; ++i) {
        const std::string id = std::to_string(9000 + i);
        items.push_back(zk::Json{{"orderid", id}, {"no", "M20261228000" + std::to_string(10000 + i)}, {"merchantid", "5"},
                                 {"locationid", "0"}, {"state", 10}, {"method", i % 5 + 1},
                                 {"total", {{"fiat", "MYR"}, {"amount", std::to_string(1990 + i)}, {"decimals", 2}}},
                                 {"buyer", {{"sn", "100000000000000" + std::to_string(1000 + i)}, {"nick", "Buyer " + id}}},
                                 {"lines", zk::Json::array({zk::Json{{"title", "Kopi beans 500 g"}, {"spec", "Whole bean"}, {"qty", "2"}}})},
                                 {"more", i % 3}, {"deadline_ms", 1767000000000LL},
                                 {"actions", zk::Json::array({i % 2 ? "accept" : "confirm_pay"})}});
    }
    return zk::Json{{"items", items}, {"cursor", more ? "c" + std::to_string(from + count) : ""}, {"counts", {{"accept", 120}}}};
}

QByteArray pageText() { return QByteArray::fromStdString(pageJson(0, kRows, true).dump()); }

zk::ShopMOrderListViewParts tileParts() {
    zk::ShopMOrderListViewParts parts;
    parts.row = [](const zk::ShopOrderCard& o, bool busy, std::function<void()> open, std::function<void(const QString&)> act,
                   QWidget* parent) -> QWidget* {
        zk::ShopMOrderTileArgs a;
        a.onOpen = std::move(open);
        a.onAct = std::move(act);
        a.busy = busy;
        return new zk::ShopMOrderTile(o, std::move(a), parent);
    };
    return parts;
}

void BM_ListPageReadAndLaidOut(benchmark::State& state) {
    const QByteArray text = pageText();
    zk::bench::FrameTimes frames(state);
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
        zk::ShopMOrderListView view(list, tileParts());
        view.resize(480, 900);
        view.show();
        state.ResumeTiming();
        frames.begin();
        list.start();  // answered at once: read, rows built
        view.layout()->activate();
        view.scroll()->widget()->layout()->activate();
        frames.end();
        state.PauseTiming();
        if (list.state().get().items.size() != kRows) state.SkipWithError("page not read");
        view.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListPageReadAndLaidOut)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

constexpr int kPage = 50;
constexpr int kAppends = 4;

QCoro::Task<zk::ShopOrderPage> answer(zk::ShopOrderPage page) { co_return page; }

void BM_PageAppendedWithFrame(benchmark::State& state) {
    const int shown = int(state.range(0));
    zk::ShopMOrderListDeps deps;
    deps.list = [shown](zk::ShopMListQuery q) {
        if (q.cursor.isEmpty()) return answer(zk::ShopOrderPage::fromJson(pageJson(0, shown, true)));
        return answer(zk::ShopOrderPage::fromJson(pageJson(q.cursor.mid(1).toInt(), kPage, true)));
    };
    zk::ShopMOrderListArgs args;
    args.arguments = zk::Json{{"merchantid", "5"}};
    auto list = std::make_unique<zk::ShopMOrderListController>(std::move(deps), std::move(args));
    auto view = std::make_unique<zk::ShopMOrderListView>(*list, tileParts());
    view->resize(480, 900);
    view->show();
    list->start();
    QScrollBar* bar = view->scroll()->verticalScrollBar();
    const auto frame = [&] {
        QCoreApplication::sendPostedEvents();
        view->scroll()->widget()->layout()->activate();
        view->layout()->activate();
        view->scroll()->viewport()->repaint();
    };
    // The rows are built as the list nears its end: scrolled there until every shown order has its row.
    auto* rows = view->findChild<zk::AppRowColumn*>(QStringLiteral("shopm_ord_rows"));
    for (int i = 0; rows && rows->count() < shown && i < shown; ++i) {
        bar->setValue(bar->maximum());
        frame();
    }
    if (!rows || rows->count() < shown) {
        state.SkipWithError("rows not built");
        return;
    }
    QWidget* firstRow = rows->rowAt(0);
    const qsizetype before = list->state().get().items.size();
    int appended = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the user at the list's end
        frames.begin();
        list->more();  // answered at once: appended, the next rows built
        frame();
        ++appended;
        frames.end();
        state.PauseTiming();
        bar->setValue(bar->maximum());
        frame();
        state.ResumeTiming();
    }
    if (list->state().get().items.size() != before + kPage * appended) state.SkipWithError("pages not appended");
    if (rows->rowAt(0) != firstRow) state.SkipWithError("rows built again");
    view->hide();
    view.reset();
    list.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_PageAppendedWithFrame)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Arg(1000)->Arg(5000)->Iterations(kAppends)->Repetitions(5)
    ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: a 200-row merchant order page read and laid out within 16 ms; a page of 50 appended to 5,000 "
                "orders shown, laid out and its frame drawn, within 2x of the same at 100 (the anchor) and within 16 ms; the worst frame by the wall clock\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("appended at 5,000 vs 100, frame", "BM_PageAppendedWithFrame/5000", "BM_PageAppendedWithFrame/100", 2.0);
        reporter.ratio("appended at 1,000 vs 100, frame", "BM_PageAppendedWithFrame/1000", "BM_PageAppendedWithFrame/100", 0);
        reporter.frames("200-row page read and laid out", "BM_ListPageReadAndLaidOut", 16);
        for (const char* name : {"BM_PageAppendedWithFrame/100", "BM_PageAppendedWithFrame/1000", "BM_PageAppendedWithFrame/5000"})
            reporter.frames(name, name, 16);
    });
}
