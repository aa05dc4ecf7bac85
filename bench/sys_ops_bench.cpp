// The sysadmin operations at size, each page shown as the window shows it: 1,000
// error issues appended to the list page by page (each page of 20 read from its
// reply and laid out as tiles), and the feature grid of 200 features on six
// platforms built from a table, its first cards. Each frame takes the rest of the
// window's turn (its posted events) too. Goals: each page, and the grid, within 16 ms.
#include "core/json.h"
#include "core/ready_task.h"
#include "core/uncaught_error.h"
#include "features/staff/sys_ops/ui/sys_errors_view.h"
#include "features/staff/sys_ops/ui/sys_features_view.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPage = 20, kIssues = 1000, kFeatures = 200;

zk::Json issue(int n) {
    const std::string fp = "fp" + std::to_string(n);
    return zk::Json{{"fingerprint", fp}, {"state", n % 4}, {"message", "TypeError: cannot read property of null at step " + std::to_string(n)},
                    {"area", n % 3 ? "wallet" : "shop"}, {"code", ""}, {"platforms", zk::Json::array({"linux", "android"})},
                    {"reports", 100 + n}, {"hits", 300 + n}, {"devices", 20 + n % 50}, {"first_at", 1'800'000'000 - n},
                    {"last_at", 1'800'000'000 + n}, {"fixed_build", n % 4 == 2 ? 300 : 0}, {"fixed_builds", zk::Json::object()},
                    {"regressed", n % 9 == 0}};
}

// The page after cursor c (the number of issues before it).
zk::Result page(int from) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < from + kPage && i < kIssues; ++i) items.push_back(issue(i));
    const std::string next = from + kPage < kIssues ? std::to_string(from + kPage) : "";
    return zk::Result::fromMap(zk::Json{{"state", 1},
                                        {"value", {{"items", items}, {"cursor", next}, {"facets", {{"versions", {"2.5.0", "2.6.0"}}}}}}});
}

void BM_ErrorListPage(benchmark::State& state) {
    zk::SysErrorsPorts ports;
    ports.api = std::make_shared<zk::SysErrorsApi>(
        [](QString, zk::Json body) {
            const std::string cursor = body.value("cursor", std::string());
            return zk::readyTask(page(cursor.empty() ? 0 : std::stoi(cursor)));
        },
        nullptr);
    auto view = std::make_unique<zk::SysErrorsView>(new zk::SysErrorsController(ports));
    view->resize(420, 800);
    // Shown, as the page is: a hidden one lays nothing out and polishes no tile.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    QWidget* content = view->findChild<QScrollArea*>(QStringLiteral("sys_err_list"))->widget();
    QCoreApplication::processEvents();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        if (view->model().done()) {
            state.PauseTiming();
            zk::runDetached(view->model().reload(), QStringLiteral("bench"));
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        frames.time([&view, content] {
            zk::runDetached(view->model().more(), QStringLiteral("bench"));  // answered at once
            content->layout()->activate();
            QCoreApplication::sendPostedEvents();  // the rest of the window's turn
        });
        benchmark::DoNotOptimize(view->tileCount());
    }
    if (view->tileCount() < kPage) state.SkipWithError("no tiles");
}
BENCHMARK(BM_ErrorListPage)->Apply(zk::bench::worstOfRepetitions)->Iterations(kIssues / kPage - 1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

zk::Json table() {
    zk::Json builds = zk::Json::object(), counts = zk::Json::object();
    for (const QString& p : zk::sysFeaturePlatforms()) {
        builds[p.toStdString()] = 200;
        counts[p.toStdString()] = 3;
    }
    zk::Json features = zk::Json::array();
    for (int i = 0; i < kFeatures; ++i) {
        zk::Json rules = zk::Json::array();
        if (i % 2) rules.push_back(zk::Json{{"platform", "ios"}, {"enable", 1}, {"min_build", 300 + i}});
        if (i % 3 == 0) rules.push_back(zk::Json{{"platform", "web"}, {"enable", 0}, {"min_build", 0}});
        features.push_back(zk::Json{{"fkey", "feature_" + std::to_string(i)}, {"name", "Feature " + std::to_string(i)}, {"seq", i}, {"rules", rules}});
    }
    return zk::Json{{"released_max", builds}, {"released_min", builds}, {"released_count", counts}, {"features", features}, {"rev", "7"}};
}

void BM_FeatureGrid(benchmark::State& state) {
    const zk::Json value = table();
    zk::SysFeaturesPorts ports;
    ports.api = std::make_shared<zk::SysFeatureApi>(
        [value](QString, zk::Json) { return zk::readyTask(zk::Result::fromMap(zk::Json{{"state", 1}, {"value", value}})); }, nullptr);
    zk::SysFeaturesView view(new zk::SysFeaturesController(ports));
    view.resize(420, 800);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QCoreApplication::processEvents();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.time([&view] {
            view.rebuild();
            view.layout()->activate();
            // The rest of the window's turn; left queued, the posted events
            // grow with every iteration and each deleted widget scans them.
            QCoreApplication::sendPostedEvents();
        });
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (view.shownCards() != zk::SysFeaturesView::kBatch) state.SkipWithError("the first cards missing");
}
BENCHMARK(BM_FeatureGrid)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every card of the 200, as a scroll to the end builds them batch by batch.
void BM_FeatureGridAll(benchmark::State& state) {
    const zk::Json value = table();
    zk::SysFeaturesPorts ports;
    ports.api = std::make_shared<zk::SysFeatureApi>(
        [value](QString, zk::Json) { return zk::readyTask(zk::Result::fromMap(zk::Json{{"state", 1}, {"value", value}})); }, nullptr);
    zk::SysFeaturesView view(new zk::SysFeaturesController(ports));
    view.resize(420, 800);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        view.rebuild();
        while (view.shownCards() < kFeatures) view.showMore();
        view.layout()->activate();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (!view.findChild<QWidget*>(QStringLiteral("sys_feature_cell_feature_199_web"))) state.SkipWithError("the last cell missing");
}
BENCHMARK(BM_FeatureGridAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The table read alone.
void BM_FeatureTableRead(benchmark::State& state) {
    const zk::Json value = table();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        benchmark::DoNotOptimize(zk::SysFeatureSnapshot::fromJson(value).features.size());
    }
}
BENCHMARK(BM_FeatureTableRead)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: each page of 20 error issues read and laid out within 16 ms up to 1,000; the grid of 200 features within 16 ms;\n"
                "each judged on the worst frame by the wall clock\n"
                "(the grid builds its first cards at once and the rest as it scrolls: BM_FeatureGridAll is all 200 at once)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // BM_FeatureGridAll (every card at once) has no goal.
        reporter.frames("a page of 20 error issues", "BM_ErrorListPage", 16);
        reporter.frames("the feature grid's first cards", "BM_FeatureGrid", 16);
        reporter.frames("the feature table read", "BM_FeatureTableRead", 16);
    });
}
