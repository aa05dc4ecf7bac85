// The staff desk's to-do list at a page of 200 items: the reply's text read
// into items (parse and the lenient readers) and the list pane laid out with
// the rows that fill the window, from the pager's refresh to the activated
// layout; then each later turn that brings a part of the rows, a frame of its
// own, until all 200 are laid out. Goal: every one of those frames within
// 16 ms by the wall clock, the worst of all repetitions.
#include "core/json.h"
#include "core/uncaught_error.h"
#include "features/flow/pages/flow_todo_controller.h"
#include "features/flow/pages/ui/flow_todo_view.h"
#include "ratio_reporter.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_zones.h"

#include <QApplication>
#include <QLayout>

#include <memory>

namespace {

// One page of the to-do list as the server sends it.
QByteArray pageText(int n) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < n; ++i) {
        items.push_back(zk::Json{{"instid", std::to_string(7000 + i)},
                                 {"bizname", "Balance grant"},
                                 {"title", "Grant " + std::to_string(100 + i) + " MYR to 1000000000000000" + std::to_string(i % 100)},
                                 {"nodename", i % 3 ? "复核" : ""},
                                 {"state", 1 + i % 5},
                                 {"updated", 1766000000000LL + i * 60000LL}});
    }
    const zk::Json reply{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}, {"next", "200"}}}};
    return QByteArray::fromStdString(reply.dump());
}

// Answers every list call with the same text, read as the transport reads a reply.
class TextRepository : public zk::FlowRepository {
public:
    explicit TextRepository(QByteArray text) : zk::FlowRepository(nullptr), m_text(std::move(text)) {}
    QCoro::Task<zk::Result> post(QString, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        co_return zk::Result::fromMap(zk::parseJsonOrThrow(m_text.toStdString()));
    }

private:
    QByteArray m_text;
};

void BM_DeskPage(benchmark::State& state) {
    const int n = int(state.range(0));
    TextRepository repo(pageText(n));
    zk::FlowZoneNames names;
    zk::FlowTodoDeps deps;
    deps.repository = &repo;
    deps.zoneNames = &names;
    zk::FlowTodoController controller(deps);
    zk::FlowTodoView view(controller);
    view.resize(420, 800);
    view.show();
    QApplication::processEvents();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        controller.pager(0).reset();  // the pane shows its busy state; the old rows go
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
        frames.time([&controller] {
            zk::runDetached(controller.pager(0).refresh(), QStringLiteral("bench"));  // answered at once
            // The new list shows and its layouts run down to every row's geometry
            // (the posted shows and layout requests; a frame may be painted too).
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
        });
        // Each later turn brings a part of the rows: a frame of its own.
        for (int turn = 0; view.pane()->rowCount() < n && turn < 1000; ++turn) frames.time([] { QApplication::processEvents(); });
        state.PauseTiming();
        const QList<zk::FlowItemRow*> rows = view.pane()->findChildren<zk::FlowItemRow*>();
        const bool laidOut = view.pane()->rowCount() == n && !rows.isEmpty() && rows.last()->geometry().top() > 0;
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("rows missing or not laid out");
            break;
        }
    }
}
BENCHMARK(BM_DeskPage)->Apply(zk::bench::worstOfRepetitions)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goal: a 200-item desk page read and laid out to its first screen, and each later turn of its rows, within 16 ms "
                "by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("desk page of 200, read + layout, and each later turn", "BM_DeskPage/200", 16);
    });
}
