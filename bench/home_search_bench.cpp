// Home search for one keystroke. matchLocal alone over 2,000 entries, and the
// page's whole search over the apps service's catalogue index (a fixed category
// and 40 categories of 50 items), both groups matched; then the same over
// catalogues of up to 100,010 items, the first keystroke of a page opened after
// the catalogue changed, and the change itself (the stored catalogue read and
// the index rebuilt, on a worker above 5,000 items: CPU is the drawing
// thread's share, Time the wait until the new index answers).
// Anchor: a bare scan of the lowered names, the least a keystroke can do.
// Goals: every keystroke, the first included, within 1 ms at 2,010 items (CPU)
// and within 16 ms at 100,010; each stretch of the drawing thread's work
// while the change lands within 16 ms; a keystroke with the results view
// built and drawn within 16 ms. A 16 ms goal is a frame's: the worst one by
// the wall clock.
#include "core/kv_box.h"
#include "core/registry.h"
#include "features/home/pages/home_search_controller.h"
#include "features/home/pages/ui/home_search_view.h"
#include "services/home/apps/apps_service.h"

#include "await.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const kRoutes[] = {"/main/system", "/main/settings", "/main/device_info", "/feedback", "/home/services"};
const char* const kWords[] = {"Pay", "Wallet", "Notice", "Shop", "Device", "Backup", "Bills", "Support", "News",
                              "Points"};

QString nameOf(int i) {
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kWords[i % 10]), QLatin1String(kWords[(i / 10) % 10])).arg(i);
}

QList<zk::ServiceEntry> entries(int n) {
    QList<zk::ServiceEntry> out;
    for (int i = 0; i < n; ++i) {
        zk::ServiceItem item;
        item.id = i + 1;
        item.name = nameOf(i);
        item.route = QLatin1String(kRoutes[i % 5]);
        out << zk::ServiceEntry::ofItem(item);
    }
    return out;
}

const char* const kQueries[] = {"w", "wa", "wal", "p", "pay b", "x"};

void BM_MatchLocal2000(benchmark::State& state) {
    const QList<zk::ServiceEntry> list = entries(2000);
    int i = 0;
    for (auto _ : state) {
        auto hits = zk::HomeSearchController::matchLocal(list, QString::fromLatin1(kQueries[i++ % 6]));
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_MatchLocal2000)->Unit(benchmark::kMicrosecond);

// The anchor: the lowered names alone, each looked into once.
void BM_BareScan(benchmark::State& state) {
    QStringList lowered;
    for (int i = 0; i < state.range(0); ++i) lowered << nameOf(i).toLower();
    int i = 0;
    for (auto _ : state) {
        const QString q = QString::fromLatin1(kQueries[i++ % 6]);
        qsizetype hits = 0;
        for (const QString& name : std::as_const(lowered)) hits += name.indexOf(q) >= 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_BareScan)->ArgName("names")->Arg(2010)->Arg(100010)->Unit(benchmark::kMicrosecond);

// The catalogue as the account's cached copy: a fixed category of 10 base
// services and `categories` categories of `perCategory` items (40 of 50 give
// 2,010 entries, today's size).
zk::Json catalogue(int categories, int perCategory) {
    zk::Json sorts = zk::Json::array();
    int id = 1;
    const auto items = [&id](int n) {
        zk::Json list = zk::Json::array();
        for (int i = 0; i < n; ++i, ++id)
            list.push_back(zk::Json{{"id", id}, {"name", nameOf(id).toStdString()}, {"icon", "apps"},
                                    {"route", kRoutes[id % 5]}, {"minbuild", 0}, {"seq", i}});
        return list;
    };
    sorts.push_back(zk::Json{{"id", 1}, {"name", "Base"}, {"seq", 0}, {"fixed", true}, {"services", items(10)}});
    for (int s = 0; s < categories; ++s)
        sorts.push_back(zk::Json{{"id", s + 2}, {"name", "Sort"}, {"seq", s + 1}, {"fixed", false}, {"services", items(perCategory)}});
    return zk::Json{{"version", "1"}, {"sorts", sorts}, {"supports", zk::Json::array()}};
}

// The drawing thread's stretches of work while f runs, each a frame it cannot
// draw: from f's start or the loop's wake to its next wait.
template <class F>
void busyStretches(zk::bench::FrameTimes& frames, F&& f) {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    bool busy = true;
    frames.begin();
    const QMetaObject::Connection woke = QObject::connect(loop, &QAbstractEventDispatcher::awake, [&] {
        if (busy) return;
        busy = true;
        frames.begin();
    });
    const QMetaObject::Connection waits = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!busy) return;
        busy = false;
        frames.end();
    });
    f();
    QObject::disconnect(woke);
    QObject::disconnect(waits);
    if (busy) frames.end();
}

void BM_KeystrokeSearch(benchmark::State& state) {
    QTemporaryDir dir;
    zk::KvBox::setDirectory(dir.path());
    zk::KvBox::open(QString::fromLatin1(zk::AppsService::kBox))
        .put(zk::AppsService::accountKey(QStringLiteral("1001"), zk::AppsService::catalogName(QString())),
             zk::Json(catalogue(int(state.range(1)), int(state.range(2))).dump()));
    zk::AppsServiceDeps appsDeps;
    appsDeps.account = [] { return QStringLiteral("1001"); };
    zk::AppsService apps(appsDeps);
    zk::bench::await(apps.init());
    zk::HomeSearchDeps deps;
    deps.apps = &apps;
    deps.account = [] { return QStringLiteral("1001"); };
    // A large catalogue's index lands from a worker.
    const auto reload = [&apps] {
        const quint64 before = apps.searchIndexVersion().get();
        zk::bench::await(apps.init());
        while (apps.searchIndexVersion().get() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    while (apps.catalogSearchIndex().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    zk::HomeSearchController controller(deps);
    if (controller.catalogEntries().size() != 10 + state.range(1) * state.range(2) ||
        apps.catalogSearchIndex().size() != controller.catalogEntries().size())
        state.SkipWithError("catalogue not loaded");
    int i = 0;
    zk::bench::FrameTimes frames(state);
    if (state.range(0) == 0) {
        // A keystroke: the searchable catalogue is kept between keystrokes
        // (the first keystroke builds it, before the timed loop).
        controller.onQuery(QStringLiteral("first"));
        for (auto _ : state) {
            frames.awaitInput();  // the next keystroke
            const zk::bench::FrameTimes::Frame timed(frames);
            controller.onQuery(QString::fromLatin1(kQueries[i++ % 6]));
            benchmark::DoNotOptimize(controller.serviceHits().get().size());
        }
    } else if (state.range(0) == 1) {
        // The first keystroke of a page opened after the catalogue changed:
        // the apps service rebuilt its index at the change, so the keystroke
        // only matches.
        for (auto _ : state) {
            state.PauseTiming();
            reload();
            zk::HomeSearchController fresh(deps);
            state.ResumeTiming();
            const zk::bench::FrameTimes::Frame timed(frames);
            fresh.onQuery(QString::fromLatin1(kQueries[i++ % 6]));
            benchmark::DoNotOptimize(fresh.serviceHits().get().size());
        }
    } else {
        // The change itself: the stored catalogue read again and the index
        // rebuilt; each stretch the drawing thread works through is a frame.
        for (auto _ : state) {
            busyStretches(frames, reload);
            benchmark::DoNotOptimize(apps.catalogSearchIndex().size());
        }
    }
    zk::Registry::instance().clear();
    zk::KvBox::closeAll();
}
// A keystroke grows with the catalogue (one pass over its entries): 2,010
// entries as today, then larger ones to find where it passes 1 ms.
BENCHMARK(BM_KeystrokeSearch)
    ->ArgNames({"keystroke", "categories", "items"})
    ->Args({0, 40, 50})
    ->Args({0, 40, 250})
    ->Args({0, 40, 375})
    ->Args({0, 40, 500})
    ->Args({0, 40, 625})
    ->Args({0, 40, 1250})
    ->Args({0, 40, 2500})
    ->Args({0, 200, 50})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeSearch)
    ->ArgNames({"first_after_change", "categories", "items"})
    ->Args({1, 40, 50})
    ->Args({1, 40, 2500})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeSearch)
    ->ArgNames({"change_applied", "categories", "items"})
    ->Args({2, 40, 50})
    ->Args({2, 40, 2500})
    ->Unit(benchmark::kMillisecond);

// A keystroke on the page: the search, the results view built for it (the
// previous one gone) and one frame of it drawn, at 480 by 800.
void BM_KeystrokeWithView(benchmark::State& state) {
    QTemporaryDir dir;
    zk::KvBox::setDirectory(dir.path());
    zk::KvBox::open(QString::fromLatin1(zk::AppsService::kBox))
        .put(zk::AppsService::accountKey(QStringLiteral("1001"), zk::AppsService::catalogName(QString())),
             zk::Json(catalogue(int(state.range(0)), int(state.range(1))).dump()));
    zk::AppsServiceDeps appsDeps;
    appsDeps.account = [] { return QStringLiteral("1001"); };
    zk::AppsService apps(appsDeps);
    zk::bench::await(apps.init());
    while (apps.catalogSearchIndex().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    zk::HomeSearchDeps deps;
    deps.apps = &apps;
    deps.account = [] { return QStringLiteral("1001"); };
    zk::HomeSearchController controller(deps);
    controller.onInit();
    const zk::HomePageParts parts;
    zk::HomeSearchView view(controller, parts);
    view.resize(480, 800);
    view.show();
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    const auto settle = [&view, &frame] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        static_cast<QWidget&>(view).render(&frame);
    };
    controller.input().setText(QStringLiteral("first"));
    settle();
    int i = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the next keystroke
        const zk::bench::FrameTimes::Frame timed(frames);
        controller.input().setText(QString::fromLatin1(kQueries[i++ % 6]));
        settle();
    }
    controller.input().setText(QStringLiteral("p"));
    settle();
    // Widgets on the results page: what a keystroke builds (and the next one drops).
    state.counters["widgets"] = double(view.findChildren<QWidget*>().size());
    zk::Registry::instance().clear();
    zk::KvBox::closeAll();
}
BENCHMARK(BM_KeystrokeWithView)
    ->ArgNames({"categories", "items"})
    ->Args({40, 50})
    ->Args({40, 2500})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: every keystroke, the first after a catalogue change included, <= 1 ms at 2,010 items and <= 16 ms at 100,010;\n"
                "       change_applied: each stretch of the drawing thread's work <= 16 ms at 100,010;\n"
                "       BM_KeystrokeWithView (search, results view, one frame) <= 16 ms at 100,010;\n"
                "       the 16 ms goals judge the worst frame by the wall clock\n"
                "anchor: BM_BareScan, the lowered names scanned once\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.limit("keystroke, 2,010 items", "BM_KeystrokeSearch/keystroke:0/categories:40/items:50", 1);
        reporter.frames("keystroke, 100,010 items", "BM_KeystrokeSearch/keystroke:0/categories:40/items:2500", 16);
        reporter.limit("first after a change, 2,010 items", "BM_KeystrokeSearch/first_after_change:1/categories:40/items:50", 1);
        reporter.frames("first after a change, 100,010 items",
                        "BM_KeystrokeSearch/first_after_change:1/categories:40/items:2500", 16);
        reporter.frames("change applied, 100,010 items", "BM_KeystrokeSearch/change_applied:2/categories:40/items:2500", 16);
        reporter.frames("keystroke with view, 100,010 items", "BM_KeystrokeWithView/categories:40/items:2500", 16);
    });
}
