// The library's catalogue pane with one category of 1,000 entries on screen,
// sortable: a row dropped elsewhere is moved in place, the order notice
// redone, and the pane laid out and painted (goal: that frame within 16 ms).
// For comparison, the same pane built whole.
#include "core/json.h"
#include "core/result.h"
#include "features/staff/shop_library/shop_library_controller.h"
#include "features/staff/shop_library/ui/shop_library_views.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 1000;
const QString kCategory = QStringLiteral("77");

// One page holding the whole category, as the server would after every page came.
zk::Json pageJson() {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < kRows; ++i)
        items.push_back(zk::Json{{"catalogid", std::to_string(50000 + i)},
                                 {"title", "Jasmine tea " + std::to_string(i)},
                                 {"category", kCategory.toStdString()},
                                 {"state", 2},
                                 {"tier", 1 + i % 2},
                                 {"uses", i},
                                 {"reports", i % 3},
                                 {"update_ms", 1767261600000LL}});
    return zk::Json{{"state", 1}, {"key", ""}, {"message", ""}, {"value", zk::Json{{"items", items}, {"next", ""}}}};
}

std::shared_ptr<zk::ShopLibraryAdminApi> fakeApi() {
    auto post = [](QString, zk::Json, bool) -> QCoro::Task<zk::Result> { co_return zk::Result::fromMap(pageJson()); };
    auto step = [](QString, zk::Json, zk::ShopLibraryAdminApi::OnFail) -> QCoro::Task<std::optional<zk::Json>> {
        co_return zk::Json::object();
    };
    return std::make_shared<zk::ShopLibraryAdminApi>(post, step);
}

struct Pane {
    std::unique_ptr<zk::ShopLibraryController> page;
    zk::ShopLibCatalogPane* pane = nullptr;

    Pane() {
        zk::ShopLibraryDeps deps;
        deps.api = fakeApi();
        page = std::make_unique<zk::ShopLibraryController>(std::move(deps));
        page->onInit();
        pane = page->catalog();
        pane->setFilter(zk::AdminCatalogFilter{}.copy(std::nullopt, std::nullopt, std::nullopt, kCategory));
        for (int i = 0; i < 1000 && (pane->loading() || pane->rows().size() != kRows); ++i) QApplication::processEvents();
    }
    ~Pane() { page->onClose(); }
};

std::vector<double> g_frames;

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
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // A drop from the end of the list to the top, then back.
        if (i++ % 2 == 0)
            p.pane->move(kRows - 1, 0);
        else
            p.pane->move(0, kRows - 1);
        view->layout()->activate();
        view->repaint();
        QApplication::processEvents();
        g_frames.push_back(double(t.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_PaneBuiltWhole(benchmark::State& state) {
    Pane p;
    for (auto _ : state) {
        auto view = std::make_unique<zk::ShopLibCatalogPaneView>(p.pane);
        view->resize(480, 900);
        view->layout()->activate();
        benchmark::DoNotOptimize(view.get());
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaneBuiltWhole)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goal: a dragged row of a 1,000-row sortable catalogue pane moved, laid out and painted within 16 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [] {
        const double frame = medianOf(g_frames);
        std::printf("  %-40s %6.2f ms (goal <= 16 ms)  %s\n", "1,000 rows, a drop's frame (median)", frame,
                    frame <= 16 ? "met" : "MISSED");
    });
}
