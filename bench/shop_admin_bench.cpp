// The catalogue administration at size: a tree of 5,000 categories (50 top
// categories of 9 with 10 leaves each) flattened with every category's
// effective status and made into rows, and the category list drawn again
// from a reload at 100, 500 and 5,000 categories, and each later turn that reads the rest
// of the tree; and one capability's change over a pack of 200 capabilities in 20 dependency
// chains ten deep. Goals: the tree, the list and each turn within 16 ms, the change within 1 ms.
#include "core/json.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_admin/shop_admin_list_controller.h"
#include "features/staff/shop_admin/ui/shop_admin_list_view.h"
#include "ratio_reporter.h"
#include "widgets/ui/app_row_column.h"
#include "services/staff/shop_admin/shop_admin_tree.h"
#include "services/staff/shop_admin/shop_cap_pack.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <memory>

namespace {

constexpr int kTop = 50, kMid = 9, kLeaves = 10;
constexpr int kChains = 20, kDepth = 10;

zk::Json treeDetail(int tops = kTop) {
    zk::Json items = zk::Json::array();
    zk::Json en = zk::Json::object();
    int next = 1;
    for (int t = 0; t < tops; ++t) {
        const std::string top = std::to_string(next++);
        en[top] = "Top " + top;
        zk::Json mids = zk::Json::array();
        for (int m = 0; m < kMid; ++m) {
            const std::string mid = std::to_string(next++);
            en[mid] = "Group " + mid;
            zk::Json leaves = zk::Json::array();
            for (int l = 0; l < kLeaves; ++l) {
                const std::string leaf = std::to_string(next++);
                en[leaf] = "Leaf " + leaf;
                leaves.push_back(zk::Json{{"id", leaf}, {"state", 1}, {"children", zk::Json::array()}});
            }
            mids.push_back(zk::Json{{"id", mid}, {"state", 1}, {"children", leaves}});
        }
        items.push_back(zk::Json{{"id", top}, {"state", 1}, {"children", mids}});
    }
    return zk::Json{{"name", "shop_category"}, {"data", {{"items", items}}}, {"names", {{"en", en}}}};
}

// Every seventh category has its own status, every eleventh a minimum age.
zk::Json metaReply() {
    zk::Json metas = zk::Json::array();
    for (int id = 1; id <= kTop * (1 + kMid * (1 + kLeaves)); ++id) {
        if (id % 7 && id % 11) continue;
        metas.push_back(zk::Json{{"dictitem", std::to_string(id)}, {"version", "1"}, {"status", id % 7 ? 0 : 1 + id % 2},
                                 {"min_age", id % 11 ? 0 : 18}, {"forms", {"physical"}}});
    }
    return zk::Json{{"metas", metas}};
}

void BM_TreeRows(benchmark::State& state) {
    const zk::Json detail = treeDetail();
    const zk::ShopMetaList metas = zk::ShopMetaList::fromJson(metaReply());
    qsizetype rows = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        const QList<zk::ShopAdminNode> nodes = zk::ShopAdminNode::flatten(detail);
        const auto effective = zk::shopAdminEffectiveStatus(nodes, [&metas](const QString& id) { return metas.metaOf(id).status; });
        benchmark::DoNotOptimize(effective.size());
        rows = zk::shopAdminRows(nodes, metas, {}, false).size();
        benchmark::DoNotOptimize(rows);
    }
    if (rows != kTop * (1 + kMid * (1 + kLeaves))) state.SkipWithError("rows missing");
}
BENCHMARK(BM_TreeRows)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The parts alone: the flattening, and the rows of a flattened tree.
void BM_TreeFlatten(benchmark::State& state) {
    const zk::Json detail = treeDetail();
    for (auto _ : state) benchmark::DoNotOptimize(zk::ShopAdminNode::flatten(detail).size());
}
BENCHMARK(BM_TreeFlatten)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TreeRowTexts(benchmark::State& state) {
    const QList<zk::ShopAdminNode> nodes = zk::ShopAdminNode::flatten(treeDetail());
    const zk::ShopMetaList metas = zk::ShopMetaList::fromJson(metaReply());
    for (auto _ : state) benchmark::DoNotOptimize(zk::shopAdminRows(nodes, metas, {}, false).size());
}
BENCHMARK(BM_TreeRowTexts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A reply as the transport hands it over: its document made once (here a copy
// of the fixture's, standing in for the parse), the value taken over from it.
zk::Result replied(const zk::Json& value) {
    zk::Json map = zk::Json::object();
    map["state"] = 1;
    map["value"] = value;
    return zk::Result::fromMap(std::move(map));
}
QCoro::Task<zk::Result> reply(zk::Result result) {
    co_return result;
}

// A reload of the category list, with one shown leaf's minimum age changed each
// time, so one row is built again and the rest are kept: all of it (the reading,
// flattening, the rows' texts and the redraw), or the redraw alone, timed from
// the rows' change to the list laid out. The rest of the tree is read on the turns
// after: timed each as a frame of its own (the turns' run), else let run untimed
// before the next reload.
enum class Timed { reload, redraw, laterTurns };
void listReload(benchmark::State& state, Timed timed) {
    const bool redrawOnly = timed == Timed::redraw;
    const int tops = int(state.range(0));
    const zk::Json detail = treeDetail(tops);
    // Held apart from the transport function, which the repository copies per call (the
    // app's transport holds a pointer): a copy of both documents per call is no work of the list's.
    auto metas = std::make_shared<std::array<zk::Json, 2>>(std::array<zk::Json, 2>{metaReply(), metaReply()});
    (*metas)[1]["metas"].push_back(zk::Json{{"dictitem", "3"}, {"version", "1"}, {"min_age", 16}});
    auto turn = std::make_shared<int>(0);
    zk::ShopAdminApi::Ops ops;
    ops.post = [metas, turn](QString path, zk::Json, bool) {
        if (path.endsWith(QLatin1String("scope/get")))
            return reply(replied(zk::Json{{"root_catid", "0"}, {"version", 1}}));
        return reply(replied((*metas)[(*turn)++ % 2]));
    };
    zk::ShopAdminListDeps deps;
    deps.dict = [detail] { return reply(replied(detail)); };
    deps.api = std::make_shared<zk::ShopAdminApi>(std::move(ops));
    zk::ShopAdminListController controller(deps);
    // Around the view's own subscription: the clock runs while the view redraws, not
    // while the load ends (its replies' documents freed); and again for the layout after.
    // The frame is what the clock ran for: the whole load, or the redraw's parts.
    QObject probe;
    bool paused = false, inLoop = false;
    double wall = 0, cpu = 0, wallAcc = 0, cpuAcc = 0;
    const auto run = [&](bool on) {
        if (!redrawOnly || !inLoop || paused != on) return;
        if (on) {
            state.ResumeTiming();
            wall = zk::bench::FrameTimes::wallMs();
            cpu = zk::bench::FrameTimes::threadCpuMs();
        } else {
            wallAcc += zk::bench::FrameTimes::wallMs() - wall;
            cpuAcc += zk::bench::FrameTimes::threadCpuMs() - cpu;
            state.PauseTiming();
        }
        paused = !on;
    };
    controller.shown().changes(&probe, [&](const int&) { run(true); });
    zk::ShopAdminListView view(&controller);
    controller.shown().changes(&probe, [&](const int&) { run(false); });
    view.resize(420, 800);
    view.show();
    controller.onInit();
    QApplication::processEvents();
    QApplication::processEvents();
    const auto* column = view.findChild<zk::AppRowColumn*>(QStringLiteral("shop_admin_rows"));
    if (!column) {
        state.SkipWithError("no row column");
        return;
    }
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const int before = controller.shown().get();
        wallAcc = cpuAcc = 0;
        wall = zk::bench::FrameTimes::wallMs();
        cpu = zk::bench::FrameTimes::threadCpuMs();
        inLoop = true;
        run(false);
        zk::runDetached(controller.load(), QStringLiteral("bench"));  // answered at once
        run(true);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        inLoop = false;
        if (timed != Timed::laterTurns)
            frames.add(wallAcc + zk::bench::FrameTimes::wallMs() - wall, cpuAcc + zk::bench::FrameTimes::threadCpuMs() - cpu);
        state.PauseTiming();
        QWidget* leaf = column->count() > 2 ? column->rowAt(2) : nullptr;
        const bool laidOut = controller.shown().get() > before && column->count() >= zk::ShopAdminListView::kBatch && leaf &&
                             leaf->objectName() == QLatin1String("shop_admin_row_3") && leaf->height() > 0;
        // The later turns, as the window's loop runs them (drawing the list among them).
        for (int turns = 0; !controller.complete() && turns < 1000; ++turns) {
            if (timed == Timed::laterTurns) {
                state.ResumeTiming();
                frames.time([] { QCoreApplication::processEvents(); });
                state.PauseTiming();
            } else {
                QCoreApplication::processEvents();
            }
        }
        const bool read = controller.complete() && controller.rows().size() == qsizetype(tops) * (1 + kMid * (1 + kLeaves));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("the changed row missing or not laid out");
            break;
        }
        if (!read) {
            state.SkipWithError("the rest of the tree not read in the later turns");
            break;
        }
    }
}
void BM_TreeListPage(benchmark::State& state) { listReload(state, Timed::reload); }
void BM_TreeListRedraw(benchmark::State& state) { listReload(state, Timed::redraw); }
void BM_TreeListLaterTurns(benchmark::State& state) { listReload(state, Timed::laterTurns); }
// 100, 500 and 5,000 categories.
BENCHMARK(BM_TreeListRedraw)->Apply(zk::bench::worstOfRepetitions)->Arg(1)->Arg(5)->Arg(kTop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeListPage)->Apply(zk::bench::worstOfRepetitions)->Arg(1)->Arg(5)->Arg(kTop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TreeListLaterTurns)->Apply(zk::bench::worstOfRepetitions)->Arg(kTop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

QString cap(int chain, int level) { return QStringLiteral("cap_%1_%2").arg(chain).arg(level); }

zk::ShopCapPackBundle pack() {
    zk::Json caps = zk::Json::array();
    for (int c = 0; c < kChains; ++c)
        for (int l = 0; l < kDepth; ++l) {
            zk::Json entry{{"code", zk::toStd(cap(c, l))}, {"name", "Capability"}};
            if (l + 1 < kDepth) entry["deps"] = zk::Json::array({zk::toStd(cap(c, l + 1))});
            if (l == 0 && c > 0) entry["conflicts"] = zk::Json::array({zk::toStd(cap(c - 1, 0))});
            caps.push_back(entry);
        }
    return zk::ShopCapPackBundle::fromJson(zk::Json{{"caps", caps}});
}

// Forcing a chain's top brings the nine below it along and pushes its neighbour's chain off.
void BM_PackSetState(benchmark::State& state) {
    const zk::ShopCapPackBundle bundle = pack();
    zk::ShopPackBody body;
    for (int c = 0; c < kChains; c += 2)
        for (int l = 0; l < kDepth; ++l) body.on.add(cap(c, l));
    int n = 0;
    qsizetype added = 0;
    for (auto _ : state) {
        const zk::ShopPackOutcome out =
            zk::shopPackSetState(bundle, body, cap(1 + 2 * (n++ % (kChains / 2)), 0), zk::ShopPackState::must);
        added = out.added.size();
        benchmark::DoNotOptimize(out.body.must.size());
    }
    if (added < kDepth - 1) state.SkipWithError("the dependencies did not come along");
}
BENCHMARK(BM_PackSetState)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: 5,000 categories flattened with statuses and laid out within 16 ms by the wall clock (the worst frame), "
                "and each later turn reading the rest; a pack change within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const struct {
            const char* name;
            double goal, scale;
            const char* unit;
        } goals[] = {{"BM_PackSetState", 1000, 1, "us"}};
        for (const char* name : {"BM_TreeRows", "BM_TreeListPage/1", "BM_TreeListPage/5", "BM_TreeListPage/50", "BM_TreeListRedraw/50",
                                 "BM_TreeListLaterTurns/50"})
            reporter.frames(name, name, 16);
        for (const auto& g : goals) {
            const auto run = reporter.cpu().find(g.name);
            if (run != reporter.cpu().end())
                std::printf("  %-22s %8.3f %s (goal <= %g %s)  %s\n", g.name, run->second * g.scale, g.unit, g.goal, g.unit,
                            run->second <= g.goal ? "met" : "MISSED");
        }
        reporter.ratio("redraw, 5,000 categories over 100", "BM_TreeListRedraw/50", "BM_TreeListRedraw/1", 2);
    });
}
