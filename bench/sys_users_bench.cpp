// The account administration's users list: 1,000 staff accounts appended page
// by page (50 pages of 20), each page's reply text read into records and its
// rows laid out under the ones already shown, then one frame of the list drawn
// (its viewport painted through the window's backing store, as a window
// paints its exposed region). Goals: every page with its frame within 16 ms
// by the wall clock (the worst of all), and the last pages (900 to 1,000 shown) within 2x of the first ones.
#include "core/json.h"
#include "features/staff/sysadmin/sys_users_controller.h"
#include "features/staff/sysadmin/ui/sys_users_view.h"
#include "page_parts/staff/kit/ui/admin_paged_list_view.h"
#include "ratio_reporter.h"

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QWidget>

namespace {

constexpr int kAccounts = 1000;
constexpr int kTimedPages = kAccounts / 20 - 1;  // the first page lands before the timing
constexpr int kEdgePages = 5;                    // the first and the last pages compared
double firstPagesMs = 0;
double lastPagesMs = 0;

// The reply text of the page after a cursor, as the server sends it.
std::string pageText(qint64 after) {
    zk::Json items = zk::Json::array();
    for (qint64 sn = after + 1; sn <= kAccounts && items.size() < 20; ++sn)
        items.push_back(zk::Json{{"sn", sn}, {"name", "Staff member " + std::to_string(sn)},
                                 {"uname", "staff_" + std::to_string(sn)}, {"roles", zk::Json::array({2, 10 + sn % 7})},
                                 {"state", sn % 50 == 0 ? 3 : 1}, {"kind", "staff"}, {"setup", sn % 9 == 0 ? "pending" : ""},
                                 {"deadline", 1'800'000'000'000LL}, {"created", 1'700'000'000'000LL}, {"devices", 1},
                                 {"loginat", 1'760'000'000'000LL}, {"loginip", "10.0.0.1"}});
    return zk::Json{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}}}}.dump();
}

void BM_SysUsersPages(benchmark::State& state) {
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        zk::SysUsersDeps deps;
        deps.staff = [](qint64 after) -> QCoro::Task<zk::Result> {
            co_return zk::Result::fromMap(zk::parseJsonOrThrow(pageText(after)));
        };
        zk::SysUsersController controller(std::move(deps));
        auto* view = new zk::SysUsersView(controller);
        view->resize(420, 800);
        view->show();
        QApplication::processEvents();  // the first page
        auto paged = controller.paged();
        bool ok = paged->items().size() == 20;
        int timed = 0;
        while (ok && !paged->ended()) {
            const qsizetype before = paged->items().size();
            frames.awaitInput();  // the list's end scrolled to
            state.ResumeTiming();
            frames.begin();
            auto more = paged->next();  // answered at once: read and rows built
            // Laid out as the event loop lays it out: the posted layout requests, then the list's.
            QCoreApplication::sendPostedEvents();
            view->list()->widget()->layout()->activate();
            view->list()->viewport()->repaint();
            frames.end();
            state.PauseTiming();
            const double ms = frames.lastMs();
            if (timed < kEdgePages) firstPagesMs += ms;
            if (timed >= kTimedPages - kEdgePages) lastPagesMs += ms;
            ++timed;
            ok = paged->items().size() == before + 20 || paged->ended();
        }
        ok = ok && paged->items().size() == kAccounts && view->list()->rowCount() == kAccounts;
        delete view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("pages missing or not laid out");
            break;
        }
    }
    state.counters["pages"] = kTimedPages;
}
BENCHMARK(BM_SysUsersPages)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: each page of 20 of 1,000 accounts read, laid out and its frame drawn within 16 ms, and the "
                "last pages within 2x of the first\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        auto all = reporter.cpu().begin();
        while (all != reporter.cpu().end() && all->first.rfind("BM_SysUsersPages", 0) != 0) ++all;
        if (all != reporter.cpu().end()) {
            const double perPage = all->second / kTimedPages;
            std::printf("  %-36s %6.2f ms a page on average (CPU)\n", "users list, 1,000 page by page", perPage);
        }
        reporter.frames("a page of 20 with its frame", "BM_SysUsersPages", 16);
        if (firstPagesMs > 0) {
            const double r = lastPagesMs / firstPagesMs;
            std::printf("  %-36s %6.2fx  (goal <= 2.00x)  %s\n", "last 5 pages vs first 5", r, r <= 2 ? "met" : "MISSED");
        }
    });
}
