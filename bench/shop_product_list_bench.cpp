// The store's product list (the real ShopProductListController and
// ShopProductListView at 480 points wide, scrolled to its end) with 100, 1,000
// and 10,000 products shown: one more page of 50 answered to "more",
// appended, laid out and one frame of the list drawn (its viewport painted
// through the window's backing store). Each repetition builds
// the list once and appends four pages in turn (so N to N + 150 shown).
// Goals: at 10,000 within 2x of the same at 100 (the anchor, CPU time), and
// each append with its frame within 16 ms by the wall clock (the worst of
// all). The same without the frame is printed for information.
#include "shop_product_list_fixture.h"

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

constexpr int kPage = 50;
constexpr int kAppends = 4;

zk::ShopProductPage pageOf(int from, int count, bool more, int total) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < from + count; ++i) {
        const std::string id = std::to_string(800000 + i);
        items.push_back(zk::Json{{"productid", id}, {"title", "Kopi beans 500 g no. " + std::to_string(i)}, {"version", "1"},
                                 {"price_min", "1990"}, {"price_max", "2490"}, {"currency", "MYR"}, {"state", i % 3 ? 1 : 0},
                                 {"audit", i % 7 == 0 ? 1 : 0}, {"stock", {{"out", i % 5 == 0 ? 1 : 0}, {"low", 0}, {"skus", 2}}}});
    }
    return zk::ShopProductPage::fromJson(zk::Json{{"items", items}, {"next", more ? "c" + std::to_string(from + count) : ""},
                                                  {"counts", {{"on", total}}}});
}

QCoro::Task<zk::ShopProductPage> answer(zk::ShopProductPage page) { co_return page; }

void appendPages(benchmark::State& state, bool draw) {
    const int shown = int(state.range(0));
    zk::ShopProductListDeps deps;
    deps.list = [shown](QString, QString, zk::ShopProductListArgs args) {
        const int total = shown + kPage * (kAppends + 1);
        if (args.after.isEmpty()) return answer(pageOf(0, shown, true, total));
        const int from = args.after.mid(1).toInt();
        return answer(pageOf(from, kPage, true, total));
    };
    ShopProductListFixture fixture(std::move(deps));
    auto& list = fixture.list;
    auto& view = fixture.view;
    QScrollArea* scroll = fixture.scroll;
    if (!fixture.shows(shown)) {
        state.SkipWithError("first page not shown");
        return;
    }
    auto* rows = scroll->widget()->findChild<zk::AppRowColumn*>();
    // The first product's place in the list (its row is made only near the view).
    QWidget* firstRow = view->findChild<QWidget*>(QStringLiteral("shop_product_slot_800000"));
    const auto frame = [&] {
        QCoreApplication::sendPostedEvents();  // what the new rows posted, as the frame delivers it
        scroll->widget()->layout()->activate();
        view->layout()->activate();
        // The list's visible part painted through the window's backing store, as
        // a window's frame paints its exposed region. (QWidget::render into an
        // image would first send the pending moves of every widget of every
        // row, shown or not, which no window's frame does.)
        if (draw) scroll->viewport()->repaint();
    };
    // Where "more" is tapped: at the list's end.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    frame();
    const qint64 measuredBefore = rows ? rows->measures() : 0;
    int appended = 0;
    zk::bench::FrameTimes frames;
    for (auto _ : state) {
        frames.time([&] {
            list->more();  // answered at once: appended, rows built
            frame();
        });
        ++appended;
        state.PauseTiming();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        frame();
        state.ResumeTiming();
    }
    if (list->state().get().page->items.size() != shown + kPage * appended) state.SkipWithError("pages not appended");
    if (!firstRow || view->findChild<QWidget*>(QStringLiteral("shop_product_slot_800000")) != firstRow)
        state.SkipWithError("rows drawn again");
    if (rows && appended > 0) state.counters["measures/append"] = double(rows->measures() - measuredBefore) / appended;
    if (draw) frames.report(state);
    view->hide();
    view.reset();
    list.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_PageAppendedWithFrame(benchmark::State& state) { appendPages(state, true); }
BENCHMARK(BM_PageAppendedWithFrame)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Arg(1000)->Arg(10000)
    ->Iterations(kAppends)->Repetitions(5)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

void BM_PageAppended(benchmark::State& state) { appendPages(state, false); }
BENCHMARK(BM_PageAppended)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(kAppends)->Repetitions(5)
    ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: a page of 50 products appended to 10,000 shown, laid out and its frame drawn, within 2x of "
                "the same at 100 (the anchor) and every such frame within 16 ms by the wall clock\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("appended at 10,000 vs 100, frame", "BM_PageAppendedWithFrame/10000", "BM_PageAppendedWithFrame/100", 2.0);
        reporter.ratio("appended at 1,000 vs 100, frame", "BM_PageAppendedWithFrame/1000", "BM_PageAppendedWithFrame/100", 0);
        reporter.ratio("appended at 10,000 vs 100, no frame", "BM_PageAppended/10000", "BM_PageAppended/100", 0);
        reporter.frames("append with its frame at 100", "BM_PageAppendedWithFrame/100", 16);
        reporter.frames("append with its frame at 1,000", "BM_PageAppendedWithFrame/1000", 16);
        reporter.frames("append with its frame at 10,000", "BM_PageAppendedWithFrame/10000", 16);
        const auto& cpu = reporter.cpu();
        for (const char* name : {"BM_PageAppended/100", "BM_PageAppended/1000", "BM_PageAppended/10000"})
            if (const auto it = cpu.find(name); it != cpu.end()) std::printf("  %-36s %6.2f ms\n", name, it->second);
    });
}
