// The flow instance page of 20 nodes (the last a compliance node) and 300
// steps, with two saved forms of 12 fields: the view built over its
// controller, shown in a window and laid out at a phone width, as its first
// frame shows it (the header and the nodes), then each later turn that makes
// the next part (the history's first steps, a form, the actions, then the
// rest of the history a piece a turn) and lays the page out, then the page
// freed as the user leaves it (a long history's pieces over later turns),
// each a frame. Goal: every one within 16 ms by the wall clock, the worst
// of all repetitions.
#include "core/result.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "features/flow/pages/ui/register_flow_detail_page.h"
#include "widgets/ui/app_step_timeline.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_registries.h"

#include "later_turns.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>

#include <cstdio>

namespace {

zk::Json instance() {
    zk::Json nodes = zk::Json::array();
    for (int i = 0; i < 20; ++i) {
        const bool last = i == 19;
        // Appended, not added: GCC 12 warns falsely (-Wrestrict) on "n" + a temporary.
        std::string key = last ? "compliance" : "n";
        if (!last) key += std::to_string(i);
        nodes.push_back(zk::Json{{"key", key},
                                 {"name", "Node " + std::to_string(i + 1)},
                                 {"roleid", last ? 1 : 10},
                                 {"rolename", last ? "Super admin" : "Operations staff"},
                                 {"kind", i == 0 ? 1 : 3},
                                 {"reject", 1}});
    }
    zk::Json steps = zk::Json::array();
    for (int i = 0; i < 300; ++i) {
        steps.push_back(zk::Json{{"sn", i % 7 == 0 ? 0 : 100000000000000000LL + i},
                                 {"action", 1 + i % 8},
                                 {"name", "Staff " + std::to_string(i % 13)},
                                 {"nodename", "Node " + std::to_string(1 + i % 19)},
                                 {"roleid", 10},
                                 {"rolename", "Operations staff"},
                                 {"comment", i % 3 == 0 ? "code:2" : "checked the amount and the payee"},
                                 {"time", 1767261600000LL + i * 60000LL}});
    }
    zk::Json form = zk::Json::object();
    for (int i = 0; i < 12; ++i) form["field_" + std::to_string(i)] = "value " + std::to_string(i);
    return zk::Json{{"instid", "7001"}, {"biztype", "balance_grant"}, {"bizname", "Balance grant"},
                    {"title", "Grant 500 MYR to 100000000000000042"}, {"zone", "money"}, {"origin", 2},
                    {"rejectcodes", {1, 2, 3}},
                    {"forms", {{{"code", "grant"}, {"name", "Grant"}}, {{"code", "check"}, {"name", "Check"}}}},
                    {"state", 1}, {"nodeidx", 18}, {"ver", 4}, {"nodes", nodes},
                    {"data", {{"grant", form}, {"check", form}}}, {"steps", steps},
                    {"can", {"approve", "reject"}}, {"stepup", false}};
}

// Answers the instance at once, as a local repository does.
class LocalFlow : public zk::FlowRepository {
public:
    LocalFlow() : zk::FlowRepository(nullptr) {}
    QCoro::Task<zk::Result> post(QString, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"value", instance()}});
    }
};

void BM_InstancePageBuilt(benchmark::State& state) {
    LocalFlow repository;
    zk::FlowRegistries registries;
    zk::FlowDetailDeps deps;
    deps.repository = &repository;
    deps.registries = &registries;
    zk::FlowDetailController controller(deps, QStringLiteral("7001"));
    controller.onInit();
    QCoreApplication::processEvents();
    if (!controller.detail().get()) {
        state.SkipWithError("the instance did not load");
        return;
    }
    // The page is shown in a window that stands, as the app's pages are: each
    // later turn then lays out and shows what it made.
    QWidget window;
    window.resize(412, 915);
    window.show();
    using zk::bench::FrameTimes;
    FrameTimes frames(state);
    // Each kind of frame apart as well, for the worst of each.
    FrameTimes first, turns, freed;
    zk::bench::LaterTurns later;
    auto timed = [&frames](FrameTimes& kind, auto&& f) {
        const double wall = FrameTimes::wallMs(), cpu = FrameTimes::threadCpuMs();
        f();
        const double w = FrameTimes::wallMs() - wall, c = FrameTimes::threadCpuMs() - cpu;
        frames.add(w, c);
        kind.add(w, c);
    };
    for (auto _ : state) {
        frames.awaitInput();  // the instance opened
        zk::FlowDetailView* view = nullptr;
        auto laidOut = [&view] {
            view->layout()->activate();
            view->scroll()->widget()->layout()->activate();
            benchmark::DoNotOptimize(view->scroll()->widget()->sizeHint());
        };
        timed(first, [&] {
            view = new zk::FlowDetailView(controller, zk::flowDetailViewParts(&registries, nullptr), &window);
            view->setGeometry(0, 0, 412, 915);
            view->show();
            laidOut();
        });
        // Each later turn: what was posted for it (the next part, layout requests, paints) and the page laid out.
        while (!view->complete() && !later.gaveUp())
            if (const auto t = later.turn(laidOut)) {
                frames.add(t->first, t->second);
                turns.add(t->first, t->second);
            }
        qsizetype steps = 0;
        for (const zk::AppStepTimeline* piece : view->findChildren<zk::AppStepTimeline*>()) steps += piece->rows().size();
        if (!view->complete() || steps != 300 ||
            !view->findChild<QWidget*>(QStringLiteral("flow_detail_actions"))) {
            state.SkipWithError("the page was not whole after its turns");
            delete view;
            break;
        }
        timed(freed, [&] { delete view; });
        // A long history goes over later turns: each a frame.
        for (int turn = 0; turn < 1000 && window.findChild<QWidget*>(QStringLiteral("flow_timeline_pieces"), Qt::FindDirectChildrenOnly);
             ++turn)
            timed(freed, [] {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
    }
    state.counters["first_worst_cpu_ms"] = first.worstCpuMs();
    state.counters["turn_worst_cpu_ms"] = turns.worstCpuMs();
    state.counters["turn_mean_cpu_ms"] = turns.meanCpuMs();
    state.counters["turns"] = first.count() ? double(turns.count()) / first.count() : 0;
    state.counters["freed_worst_cpu_ms"] = freed.worstCpuMs();
}
BENCHMARK(BM_InstancePageBuilt)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the instance page of 20 nodes and 300 steps built and laid out, each of its later turns, and its freeing, "
                "within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("instance page, 20 nodes, 300 steps, and each later turn", "BM_InstancePageBuilt", 16);
    });
}
