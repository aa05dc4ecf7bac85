// The entity list page with 100 lines and 50 open applications: the summary's
// reply text read into records (parse and the lenient readers) and the page
// laid out with its 150 tiles, from the reload to the activated layout. Goal:
// within 16 ms.
#include "core/json.h"
#include "features/account/entity/entity_list_controller.h"
#include "features/account/entity/ui/entity_list_view.h"
#include "ratio_reporter.h"
#include "repositories/account/kyc/entity_repository.h"

#include <QApplication>
#include <QWidget>

namespace {

// Builds the reply as compact text, not as a Json value, so that parsing it is part of what the
// bench times. The ids are fixed: lines count from 5000 and applications from 9000, and
// BM_EntityList finds the last application's tile by that id.
QByteArray summaryText(int lines, int apps) {
    zk::Json ls = zk::Json::array(), open = zk::Json::array();
    for (int i = 0; i < lines; ++i)
        ls.push_back(zk::Json{{"lineid", std::to_string(5000 + i)}, {"etype", 3}, {"doctype", "302"}, {"country", "MY"},
                              {"etype_name", "Company"}, {"name_mask", "Ki***s Sdn Bhd " + std::to_string(i)},
                              {"regno_mask", "20**01"}, {"expire", i % 4 ? "2030-12-31" : ""},
                              {"expire_ms", 1924905600000LL}, {"state", 1 + i % 4}, {"can_renew", i % 5 == 0},
                              {"renew_from_ms", 0}, {"stores", i % 7 - 1}, {"badge", nullptr}});
    for (int i = 0; i < apps; ++i)
        open.push_back(zk::Json{{"entityid", std::to_string(9000 + i)}, {"lineid", "0"}, {"etype", 3},
                                {"etype_name", "Company"}, {"doctype", "302"}, {"country", "MY"},
                                {"name_mask", "Ta***s Trading " + std::to_string(i)}, {"regno_mask", "20**02"},
                                {"rep_mask", "M** T**"}, {"addr_mask", "1 J**** G***"}, {"rep_self", 1},
                                {"expire", "2031-03-05"}, {"expire_ms", 1930435200000LL}, {"files_n", 2},
                                {"auth_files_n", 0}, {"state", i % 2 ? 2 : 1}, {"attempts", 1}, {"rejectcode", 0},
                                {"renew", i % 3 == 0}, {"editable", i % 2 == 0}, {"update_ms", 1766000000000LL + i},
                                {"steps", zk::Json::array({{{"step", 1}, {"status", "done"}},
                                                           {{"step", 2}, {"status", "done"}},
                                                           {{"step", 3}, {"status", "todo"}}})}});
    const zk::Json value{{"kyc_ok", true}, {"internal", false}, {"files_max", 4},
                         {"limit", {{"used", 20}, {"max", 200}}}, {"lines", ls}, {"open", open}};
    const zk::Json reply{{"state", 1}, {"key", "system.success"}, {"value", value}};
    return QByteArray::fromStdString(reply.dump());
}

// Answers every call with the same text, read as the transport reads a reply.
class TextRepository : public zk::EntityRepository {
public:
    explicit TextRepository(QByteArray text) : zk::EntityRepository(nullptr), m_text(std::move(text)) {}
    // Path and body are ignored. Nothing here suspends, so the parse runs inside the caller's own
    // turn, and the text is parsed anew on each call.
    QCoro::Task<zk::Result> post(QString, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        co_return zk::Result::fromMap(zk::parseJsonOrThrow(m_text.toStdString()));
    }

private:
    QByteArray m_text;
};

void BM_EntityList(benchmark::State& state) {
    const int lines = int(state.range(0)), apps = int(state.range(1));
    // Declared before the controller and the view, so it is destroyed after them; deps holds only
    // its address.
    TextRepository repo(summaryText(lines, apps));
    zk::EntityDeps deps;
    deps.repo = &repo;
    deps.say = [](const QString&, zk::MessageType) {};
    zk::EntityListController controller(deps);
    controller.onInit();
    zk::EntityListView view(controller);
    view.resize(420, 800);
    // Shown and settled once before the loop, so the window's first show is not timed.
    view.show();
    QApplication::processEvents();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        // Deferred deletes are sent by name, since processEvents leaves them queued when no event
        // loop is running. Widgets dropped by the last round thus go outside the timed part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
        frames.time([&controller] {
            controller.load();  // answered at once
            // Posted events, layout requests among them, are delivered by hand so that their work
            // counts in the frame.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
        });
        state.PauseTiming();
        QWidget* last = nullptr;
        // With 50 applications this looks for entity_app_9049. A replaced tile waiting for its
        // deferred delete can still be a child under the same name, so only a visible match
        // counts.
        for (QWidget* w : view.findChildren<QWidget*>(QStringLiteral("entity_app_%1").arg(9000 + apps - 1)))
            if (w->isVisibleTo(&view)) last = w;
        // The last tile has others above it, so a top of 0 means the layout has not placed it. The
        // line count shows that the reply was read in full.
        const bool laidOut = last && last->geometry().top() > 0 &&
                             int(controller.info().get().lines.size()) == lines;
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("tiles missing or not laid out");
            break;
        }
    }
    controller.onClose();
}
// The arguments become part of the name, BM_EntityList/100/50, which main passes to the reporter;
// change both together.
BENCHMARK(BM_EntityList)->Apply(zk::bench::worstOfRepetitions)->Args({100, 50})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goal: 100 lines and 50 applications read and laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("entity list of 100 + 50, read + layout", "BM_EntityList/100/50", 16);
    });
}
