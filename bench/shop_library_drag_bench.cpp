// The library's catalogue pane with one category of 1,000 entries on screen,
// sortable: a row dropped elsewhere is moved in place, the order notice
// redone, and the pane laid out and painted (goal: that frame within 16 ms).
// A page of "load all" (the 10th, after 450 rows) and the last one (50 rows
// after 950, the list turning sortable) added, laid out and painted (goal:
// 16 ms each). Each goal judges the worst frame by the wall clock. The same
// pane built whole, as a reset draws it. The anchor printed is what the pane
// took while every row was a widget laid out.
#include "core/json.h"
#include "core/result.h"
#include "features/staff/shop_library/shop_library_controller.h"
#include "features/staff/shop_library/ui/shop_library_views.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1000;
const QString kCategory = QStringLiteral("77");

constexpr int kPage = 50;

// The category's entries from offset: all of them (limit 0), or one page of kPage with the cursor after it.
zk::Json pageJson(int offset = 0, int limit = 0) {
    zk::Json items = zk::Json::array();
    const int end = limit > 0 ? std::min(kRows, offset + limit) : kRows;
    for (int i = offset; i < end; ++i)
        items.push_back(zk::Json{{"catalogid", std::to_string(50000 + i)},
                                 {"title", "Jasmine tea " + std::to_string(i)},
                                 {"category", kCategory.toStdString()},
                                 {"state", 2},
                                 {"tier", 1 + i % 2},
                                 {"uses", i},
                                 {"reports", i % 3},
                                 {"update_ms", 1767261600000LL}});
    const std::string next = end < kRows ? std::to_string(end) : std::string();
    return zk::Json{{"state", 1}, {"key", ""}, {"message", ""}, {"value", zk::Json{{"items", items}, {"next", next}}}};
}

// A server that pages by kPage, its cursor the offset.
std::shared_ptr<zk::ShopLibraryAdminApi> pagedApi() {
    auto post = [](QString, zk::Json body, bool) -> QCoro::Task<zk::Result> {
        const std::string after = body.value("after", std::string());
        co_return zk::Result::fromMap(pageJson(after.empty() ? 0 : std::stoi(after), kPage));
    };
    auto step = [](QString, zk::Json) -> QCoro::Task<zk::WriteOutcome<zk::Json>> {
        co_return zk::WriteOutcome<zk::Json>::done(zk::Json::object());
    };
    return std::make_shared<zk::ShopLibraryAdminApi>(post, step);
}

std::shared_ptr<zk::ShopLibraryAdminApi> fakeApi() {
    auto post = [](QString, zk::Json, bool) -> QCoro::Task<zk::Result> { co_return zk::Result::fromMap(pageJson()); };
    auto step = [](QString, zk::Json) -> QCoro::Task<zk::WriteOutcome<zk::Json>> {
        co_return zk::WriteOutcome<zk::Json>::done(zk::Json::object());
    };
    return std::make_shared<zk::ShopLibraryAdminApi>(post, step);
}

struct Pane {
    std::unique_ptr<zk::ShopLibraryController> page;
    zk::ShopLibCatalogPane* pane = nullptr;

    explicit Pane(std::shared_ptr<zk::ShopLibraryAdminApi> api = fakeApi(), int rows = kRows) {
        zk::ShopLibraryDeps deps;
        deps.api = std::move(api);
        page = std::make_unique<zk::ShopLibraryController>(std::move(deps));
        page->onInit();
        pane = page->catalog();
        pane->setFilter(zk::AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, kCategory));
        settle(rows);
    }
    void settle(int rows) {
        for (int i = 0; i < 100000 && (pane->loading() || pane->rows().size() < rows); ++i) {
            if (!pane->loading() && pane->hasMore()) pane->launch(pane->load(false));
            QApplication::processEvents();
        }
    }
    ~Pane() { page->onClose(); }
};

std::vector<double> g_whole;

double medianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_DragFrame(benchmark::State& state) {
    Pane p;
    auto view = std::make_unique<zk::ShopLibCatalogPaneView>(p.pane);
    view->resize(480, 900);
    view->show();
    QApplication::processEvents();
    if (!p.pane->sortable() || !view->reorderList()) {
        state.SkipWithError("the pane is not sortable");
        return;
    }
    int i = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the next drop
        const zk::bench::FrameTimes::Frame timed(frames);
        // A drop from the end of the list to the top, then back.
        if (i++ % 2 == 0)
            p.pane->move(kRows - 1, 0);
        else
            p.pane->move(0, kRows - 1);
        view->layout()->activate();
        view->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_DragFrame)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);

// A page of "load all" after state.range(0) rows drawn; after 950 it is the last, which makes the list sortable.
void BM_LoadAllPage(benchmark::State& state) {
    const int before = int(state.range(0));
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        Pane p(pagedApi(), before);
        auto view = std::make_unique<zk::ShopLibCatalogPaneView>(p.pane);
        view->resize(480, 900);
        view->show();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<QWidget> first = view->findChild<QWidget*>(QStringLiteral("shoplib_catalog_row_50000"));
        frames.awaitInput();  // the page's reply after its round trip
        state.ResumeTiming();
        frames.begin();
        p.pane->launch(p.pane->load(false));
        while (p.pane->loading() || p.pane->rows().size() < before + kPage) QApplication::processEvents();
        view->layout()->activate();
        view->repaint();
        QApplication::processEvents();
        frames.end();
        state.PauseTiming();
        if (before + kPage >= kRows && !view->reorderList()) state.SkipWithError("the pane did not become sortable");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!first || view->findChild<QWidget*>(QStringLiteral("shoplib_catalog_row_50000")) != first.data())
            state.SkipWithError("the rows drawn before were drawn again");
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAllPage)->Apply(zk::bench::worstOfRepetitions)->Arg(450)->Arg(kRows - kPage)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PaneBuiltWhole(benchmark::State& state) {
    Pane p;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto view = std::make_unique<zk::ShopLibCatalogPaneView>(p.pane);
        view->resize(480, 900);
        view->layout()->activate();
        benchmark::DoNotOptimize(view.get());
        g_whole.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        view.reset();
        // Each build starts from an empty queue, as after a frame of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaneBuiltWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goal: a dragged row of a 1,000-row sortable catalogue pane moved, laid out and painted within 16 ms;\n"
                "      each page of load all (the last one turning the list sortable) added, laid out and painted within 16 ms;\n"
                "      the worst frame by the wall clock\n");
    std::printf("anchor (every row a widget laid out; ci build, load about 13): a drop's frame 8.6 ms, the 10th page 59 ms,\n"
                "      the 20th page turning the list sortable 264 ms, the pane built whole about 365 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("1,000 rows, a drop's frame", "BM_DragFrame", 16);
        reporter.frames("load all: the 10th page after 450", "BM_LoadAllPage/450", 16);
        reporter.frames("load all: the 20th page after 950", "BM_LoadAllPage/" + std::to_string(kRows - kPage), 16);
        std::printf("  %-40s %6.2f ms (anchor about 365 ms)\n", "1,000 rows, the pane built whole (median)", medianOf(g_whole));
    });
}
