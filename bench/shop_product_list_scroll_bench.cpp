// The store's product list scrolled through (the real ShopProductListController
// and ShopProductListView at 480 points wide, 900 tall): with 100 and 10,000
// products shown, one frame per wheel notch (120 units, three lines of the
// list's scroll bar) from the middle of the list down (at 100 to the end and
// back), each frame the list's viewport painted through the window's backing
// store, the rows coming into the view made on the way. Goal: every frame
// within 16 ms by the wall clock (the worst frame of all repetitions; its CPU
// time and the mean beside it), and the mean CPU time at 10,000 within 2x of
// the same at 100 (the anchor).
#include "shop_product_list_fixture.h"

#include "core/json.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <memory>

namespace {

zk::ShopProductPage pageOf(int count) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(800000 + i);
        items.push_back(zk::Json{{"productid", id}, {"title", "Kopi beans 500 g no. " + std::to_string(i)}, {"version", "1"},
                                 {"price_min", "1990"}, {"price_max", "2490"}, {"currency", "MYR"}, {"state", i % 3 ? 1 : 0},
                                 {"audit", i % 7 == 0 ? 1 : 0}, {"stock", {{"out", i % 5 == 0 ? 1 : 0}, {"low", 0}, {"skus", 2}}}});
    }
    return zk::ShopProductPage::fromJson(zk::Json{{"items", items}, {"next", ""}, {"counts", {{"on", count}}}});
}

QCoro::Task<zk::ShopProductPage> answer(zk::ShopProductPage page) { co_return page; }

void BM_ScrollFrame(benchmark::State& state) {
    const int shown = int(state.range(0));
    zk::ShopProductListDeps deps;
    deps.list = [shown](QString, QString, zk::ShopProductListArgs) { return answer(pageOf(shown)); };
    ShopProductListFixture fixture(std::move(deps));
    auto& list = fixture.list;
    auto& view = fixture.view;
    QScrollArea* scroll = fixture.scroll;
    if (!fixture.shows(shown)) {
        state.SkipWithError("list not shown");
        return;
    }
    QScrollBar* bar = scroll->verticalScrollBar();
    QWidget* viewport = scroll->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    // The walk starts half way down: deep in the list at 10,000.
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::sendPostedEvents();
    scroll->widget()->layout()->activate();
    viewport->repaint();
    int direction = -1;  // a wheel turned towards the user scrolls down
    zk::bench::FrameTimes frames;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) direction = 1;
        if (bar->value() <= bar->minimum()) direction = -1;
        frames.awaitInput();  // the next notch
        frames.begin();
        // A notch of the wheel, delivered as the window delivers it.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        QCoreApplication::sendPostedEvents();  // what the rows made on the way posted
        scroll->widget()->layout()->activate();
        viewport->repaint();
        frames.end();
    }
    frames.report(state);
    state.counters["list_pt"] = double(bar->maximum());
    view->hide();
    view.reset();
    list.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// 1,200 notches: at 10,000 products a walk from the middle of the list down; at 100, end to end and back.
BENCHMARK(BM_ScrollFrame)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Arg(10000)->Iterations(1200)->Repetitions(3)
    ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: every wheel notch's frame of the product list within 16 ms by the wall clock, its mean CPU "
                "time at 10,000 products within 2x of the same at 100 (the anchor)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("scroll frame at 10,000 vs 100", "BM_ScrollFrame/10000", "BM_ScrollFrame/100", 2.0);
        reporter.frames("scroll frame at 100", "BM_ScrollFrame/100", 16);
        reporter.frames("scroll frame at 10,000", "BM_ScrollFrame/10000", 16);
    });
}
