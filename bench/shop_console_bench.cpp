// A store's console for its owner with 30 contributed rows (three in each of
// the ten groups) besides its own: the controller shows the loaded store and
// the view builds the header, notices, rows and actions and lays them out at
// 420 points wide. Goal: within 16 ms by the wall clock, the worst build.
#include "features/shop/manage/shop_manage_controller.h"
#include "features/shop/manage/ui/shop_console_rows.h"
#include "features/shop/manage/ui/shop_manage_view.h"

#include "core/json.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <memory>

namespace {

// Times the single frame in which a console that is already on screen receives its store and
// builds its body. Each round sets up a fresh controller and view with the clock paused, then
// starts the controller, whose load callback answers from memory, and forces the layouts to run
// before the frame ends. The contributed groups reach the view through its rows callback. A lookup
// of the last row by name then proves the body was built, and the teardown runs off the clock.
constexpr int kPerGroup = 3;

zk::ShopManage store() {
    return zk::ShopManage::fromJson(zk::Json{{"merchantid", "7"},
                                             {"name", {{"zh", "Kopi Kampung"}, {"en", "Kopi Kampung"}}},
                                             {"state", 1},
                                             {"version", "v1"},
                                             {"open", {{"state", "open"}, {"next_ms", 1893456000000}}},
                                             {"need_location", true},
                                             {"transfer", {{"to_sn", "100200"}, {"to_name", "Ana"}, {"can_cancel", true}}},
                                             {"my", {{"rel", 1}}}});
}

// Row ids count from 0, so group("d") gives shop_manage_d_0 to shop_manage_d_2. The benchmark
// looks a row up by such an id, so the pattern and kPerGroup can't change here alone.
QList<zk::ShopConsoleRowView> group(const char* name) {
    QList<zk::ShopConsoleRowView> rows;
    for (int i = 0; i < kPerGroup; ++i)
        rows << zk::ShopConsoleRowView{QStringLiteral("shop_manage_%1_%2").arg(QLatin1String(name)).arg(i), zk::AppIcon::tune,
                                       QStringLiteral("Row %1 of %2").arg(i).arg(QLatin1String(name)), {}};
    return rows;
}

// Awaits nothing, so the task is already finished when the controller gets it and the build can
// happen inside start().
QCoro::Task<std::optional<zk::ShopManage>> loaded() { co_return store(); }

void BM_ConsoleWith30RowsBuilt(benchmark::State& state) {
    zk::ShopConsoleGroups groups{group("d"),  group("products"), group("catalog"), group("c2"),   group("c3"),
                                 group("c4"), group("c14"),      group("c15a"),    group("c15b"), group("c17")};
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        zk::ShopManageDeps deps;
        deps.load = [](QString, bool) { return loaded(); };
        auto controller = std::make_unique<zk::ShopManageController>(std::move(deps), QStringLiteral("7"));
        zk::ShopManageViewParts parts;
        parts.rows = [groups](const zk::ShopManage& s) { return zk::shopConsoleRowList(s, {}, groups); };
        auto view = std::make_unique<zk::ShopManageView>(*controller, std::move(parts));
        view->resize(420, 900);
        view->show();
        // Handles the events of the first show before the clock starts, so the cost of opening the
        // window stays out of the frame.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        frames.begin();
        controller->start();  // the store answers at once: the body is built
        view->layout()->activate();
        // The scrolled widget has a layout of its own, which is activated here so that placing the
        // rows counts in the frame too.
        if (auto* body = view->findChild<QScrollArea*>(QStringLiteral("shop_manage_body"))) body->widget()->layout()->activate();
        QCoreApplication::sendPostedEvents();
        frames.end();
        state.PauseTiming();
        // The last row of the last group: with three rows a group its index is 2. Fewer rows per
        // group would make this check fail.
        if (!view->findChild<QWidget*>(QStringLiteral("shop_manage_c17_2"))) state.SkipWithError("rows not built");
        // The view was made on a reference to the controller, so it has to go first.
        view.reset();
        controller.reset();
        // No event loop runs between rounds, so objects left to deleteLater are deleted here by
        // asking for that event type, instead of piling up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next round begins with PauseTiming, which needs a running clock.
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConsoleWith30RowsBuilt)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the console of a store with 30 contributed rows built within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The benchmark is found by its name as text, so renaming the function means changing this
        // string too.
        reporter.frames("console with 30 rows built", "BM_ConsoleWith30RowsBuilt", 16);
    });
}
