// The broadcast pages at their sizes: a keystroke in a title of an editor with
// 20 language cards and 30 filters, once validated, checks the field again
// (goal: within 1 ms); the list's page over 300 loaded rows built and laid
// out: its first frame and each turn that joins its rows (goals: within 16 ms by the wall clock), the first
// frame shown and painted, and every row joined.
#include "core/json.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"
#include "features/staff/shop_bcast/shop_bcast_list_controller.h"
#include "features/staff/shop_bcast/ui/shop_bcast_edit_view.h"
#include "features/staff/shop_bcast/ui/shop_bcast_list_view.h"
#include "ratio_reporter.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "services/staff/shop_bcast/ui/bcast_param_widgets.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Times the broadcast editor and the broadcast list on made-up data, so no server is needed.
// Builders make the metadata and the rows; the edit benchmark reads the metadata straight, while
// the list benchmarks get both through a local API that pages rows to a real controller. The
// controller is filled once per benchmark run, then a fresh view over it is built and destroyed in
// each iteration, so loading is never timed. Each benchmark stops with an error when the page it
// means to time is incomplete. Afterwards main looks the figures up by benchmark name and sets
// them against the goals, so names and time units there have to match the registrations.
constexpr qint64 kNow = 1767261600000LL;

zk::Json spec(const char* name, const char* kind, int min, int max) {
    return zk::Json{{"name", name}, {"kind", kind}, {"label", name}, {"min", min}, {"max", max}};
}

// Metadata of 20 languages and 30 filters of the five parameter kinds.
zk::Json metaJson() {
    // Codes run from l10_XX to l29_XX; the title benchmark takes l10_XX as its interface locale,
    // so that code has to stay in this list.
    zk::Json langs = zk::Json::array();
    for (int i = 0; i < 20; ++i) langs.push_back("l" + std::to_string(10 + i) + "_XX");
    zk::Json filters = zk::Json::array();
    const char* kinds[] = {"langs", "countries", "merchants", "days", "int"};
    for (int k = 0; k < 30; ++k) {
        // The kinds take turns, giving six filters of each: f0, f5 and so on are langs, f4, f9 and
        // so on are int.
        const char* kind = kinds[k % 5];
        // Comparing with a std::string compares the text; two plain char pointers would compare
        // addresses. Only int parameters go up to 1000, the others stop at 10.
        filters.push_back(zk::Json{{"name", "f" + std::to_string(k)},
                                   {"label", "Filter " + std::to_string(k)},
                                   {"params", {spec("p", kind, 1, kind == std::string("int") ? 1000 : 10)}}});
    }
    zk::Json can = zk::Json::object();
    for (const char* k : {"save", "submit", "pause", "resume", "confirm_over", "retry", "recall", "void", "withdraw"}) can[k] = true;
    return zk::Json{{"sources", {{{"name", "all"}, {"label", "Every buyer"}, {"params", zk::Json::array()}}}},
                    {"filters", filters},
                    {"lands", {{{"kind", "shop_home"}, {"label", "Shop home"}, {"need_ref", false}}}},
                    {"langs", langs},
                    {"limits", {{"title_max", 40}, {"body_max", 300}, {"max_live_days", 7}, {"min_audience", 1}, {"max_audience", 100000}, {"merchants_max", 5}}},
                    {"can", can},
                    {"enabled", true}};
}

// Fields derive from the id, so rows differ but every run gets the same ones. Id 10300 leaves 4
// when divided by 8, so it gets state 5 and, as only that state does, pause reason 2.
zk::Json listItem(int id) {
    return zk::Json{{"bcastid", std::to_string(id)}, {"title", "Broadcast number " + std::to_string(id)},
                    {"state", 1 + id % 8},       {"pause_reason", id % 8 == 4 ? 2 : 0},
                    {"end_reason", 0},           {"send_at_ms", kNow + id * 60000LL},
                    {"estimate", 1200 + id},     {"insert_n", id % 50},
                    {"push_ok_n", id % 40},      {"read_n", id % 30},
                    {"creator_name", "Aina"},    {"expired", false}};
}

// Answers here: the metadata, and 30 broadcasts a page down from 10300.
class LocalApi : public zk::AdminShopBcastApi {
public:
    LocalApi() : zk::AdminShopBcastApi(nullptr) {}
    // Nothing is awaited in here, so the task has its result by the time the call returns. The
    // loading in listOf300 relies on that.
    QCoro::Task<zk::Result> post(QString path, std::optional<zk::Json> data, bool, QList<QByteArray>) override {
        zk::Json value;
        if (path.endsWith(QLatin1String("/meta"))) {
            value = metaJson();
        } else {
            // The cursor travels as text. Without one the page starts below 10301, so the first
            // row is 10300.
            const std::string beforeText = data ? data->value("before", std::string()) : std::string();
            const int before = beforeText.empty() ? 10301 : std::stoi(beforeText);
            zk::Json items = zk::Json::array();
            int id = before - 1;
            // The loop leaves id at the first row not served: page one holds 10300 to 10271 and
            // ends with id at 10270.
            for (; id > 10000 && items.size() < 30; --id) items.push_back(listItem(id));
            value = zk::Json{{"items", items}};
            // The cursor is exclusive, hence the plus one: next is 10271 and the following page
            // starts at 10270, with no row twice or skipped. The tenth page ends at 10001 with id
            // at 10000, so it carries no cursor and the list is complete.
            if (id > 10000) value["next"] = std::to_string(id + 1);
        }
        co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    }
};

void BM_TitleKeystroke(benchmark::State& state) {
    const zk::BcastMeta meta = zk::BcastMeta::fromJson(metaJson());
    zk::ShopBcastEditPorts ports;
    ports.uiLocale = QStringLiteral("l10_XX");
    zk::ShopBcastEditController c(std::move(ports), meta, std::nullopt, false);
    // Nineteen adds have to give 20 cards, so the controller must begin with one; the size check
    // before the timed loop catches any other outcome.
    for (int i = 1; i < 20; ++i) c.addLang();
    for (int i = 0; i < 20; ++i) {
        c.setTitle(i, QStringLiteral("Title of card ") + QString::number(i));
        c.setBody(i, QStringLiteral("The body of card ") + QString::number(i));
    }
    c.setSource(QStringLiteral("all"));
    // These names have to match the filters in metaJson, f0 to f29.
    for (int k = 0; k < 30; ++k) c.addFilter(QStringLiteral("f") + QString::number(k));
    zk::runDetached(c.save(true), QStringLiteral("bench"));  // validated once: typed fields now check themselves
    zk::ShopBcastEditView view(c, &zk::bcastParamWidgets);
    view.resize(420, 800);
    view.show();
    // Showing and the first layout are settled here, so their cost does not fall into the first
    // timed keystroke.
    QApplication::processEvents();
    if (c.draft().cards.size() != 20 || c.draft().filters.size() != 30) {
        state.SkipWithError("editor not filled");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // Two titles alternate so that each call is a real change; setting the same text again
        // could be skipped as no edit. Both are far below the title limit of 40.
        c.setTitle(0, (++n % 2) ? QStringLiteral("Tea week") : QStringLiteral("Tea weeks"));
        // Work the edit posted is delivered inside the iteration, so it is counted with the
        // keystroke that caused it and does not pile up.
        QCoreApplication::sendPostedEvents();
    }
    if (c.errors().contains(QStringLiteral("t.0"))) state.SkipWithError("the title should pass");
}
// The unit matters to main, which divides this figure by 1000 to print milliseconds and compares
// it with 1000.
BENCHMARK(BM_TitleKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The list's controller holding 300 loaded broadcasts.
std::unique_ptr<zk::ShopBcastListController> listOf300() {
    zk::ShopBcastListPorts ports;
    ports.api = std::make_shared<LocalApi>();
    auto c = std::make_unique<zk::ShopBcastListController>(std::move(ports));
    zk::runDetached(c->startTask(), QStringLiteral("bench"));  // answered at once
    for (int page = 1; page < 10; ++page) zk::runDetached(c->load(true), QStringLiteral("bench"));
    QCoreApplication::sendPostedEvents();
    return c;
}

// The page's first frame: the view built and laid out with its first rows.
void BM_ListFirstFrame(benchmark::State& state) {
    // The views refer to this controller, so it has to outlive them; each one is destroyed within
    // its own iteration.
    auto c = listOf300();
    if (c->rows().size() != 300) {
        state.SkipWithError("rows not loaded");
        return;
    }
    const QString first = QStringLiteral("bcast_row_") + c->rows().first().bcastId;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.begin();
        auto view = std::make_unique<zk::ShopBcastListView>(*c);
        view->resize(420, 800);
        // The view is never shown here, so no show event would trigger its layout; it has to be
        // activated by hand.
        view->layout()->activate();
        auto* list = view->findChild<QScrollArea*>(QStringLiteral("bcast_list_0"));
        // The scrolled content has a layout of its own, activated after the outer one has given
        // the scroll area its size.
        if (list && list->widget()) list->widget()->layout()->activate();
        frames.end();
        state.PauseTiming();
        QWidget* row = view->findChild<QWidget*>(first);
        const bool laidOut = row && row->width() > 0;
        view.reset();
        // No event loop runs between iterations, so objects left to deleteLater are deleted here;
        // otherwise they would gather and burden later iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        // SkipWithError does not leave the loop by itself, hence the break. Timing is resumed
        // first so that each pause has its match.
        if (!laidOut) {
            state.SkipWithError("first row missing or not laid out");
            break;
        }
    }
}
BENCHMARK(BM_ListFirstFrame)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Every one of the 300 rows joined, over the turns after the first frame.
void BM_ListAllRows(benchmark::State& state) {
    auto c = listOf300();
    if (c->rows().size() != 300) {
        state.SkipWithError("rows not loaded");
        return;
    }
    const QString last = QStringLiteral("bcast_row_") + c->rows().last().bcastId;
    for (auto _ : state) {
        auto view = std::make_unique<zk::ShopBcastListView>(*c);
        view->resize(420, 800);
        view->show();
        QWidget* row = nullptr;
        // The row is looked for before each turn, so waiting ends as soon as it exists. The limit
        // of 40 keeps a list that never completes from hanging the run; the row has to appear
        // within the first 39 turns to be found.
        for (int turn = 0; turn < 40 && !(row = view->findChild<QWidget*>(last)); ++turn) QCoreApplication::processEvents();
        // Layout requests left by the last rows are handled before the geometry is read.
        QCoreApplication::sendPostedEvents();
        state.PauseTiming();
        // The last row of 300 lies below others, so a top above 0 shows that the layout has placed
        // it.
        const bool laidOut = row && row->geometry().top() > 0;
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("rows missing or not laid out");
            break;
        }
    }
}
BENCHMARK(BM_ListAllRows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Per page built: its first frame shown in the window (styles applied), by the wall clock.
std::vector<double> g_shownFirst;

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper middle
// value: of four times, the third.
double medianOf(std::vector<double> t) {
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Times each event loop turn after the first frame as a frame of its own, so one slow batch of
// rows shows up instead of vanishing in a total.
void BM_ListLongestTurn(benchmark::State& state) {
    auto c = listOf300();
    if (c->rows().size() != 300) {
        state.SkipWithError("rows not loaded");
        return;
    }
    const QString last = QStringLiteral("bcast_row_") + c->rows().last().bcastId;
    // The window the page is pushed into is up already, as in the app.
    QWidget window;
    window.resize(420, 800);
    window.show();
    QCoreApplication::processEvents();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        double at = zk::bench::FrameTimes::wallMs();
        // The window is the parent but the unique_ptr deletes the view first, which detaches it
        // from the window, so it is not deleted twice.
        auto view = std::make_unique<zk::ShopBcastListView>(*c, &window);
        view->resize(420, 800);
        view->show();
        QCoreApplication::sendPostedEvents();
        g_shownFirst.push_back(zk::bench::FrameTimes::wallMs() - at);
        QWidget* row = nullptr;
        // The search for the last row stays outside the timed call, so its cost is not charged to
        // a turn.
        for (int turn = 0; turn < 40 && !(row = view->findChild<QWidget*>(last)); ++turn)
            frames.time([] { QCoreApplication::processEvents(); });
        state.PauseTiming();
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        // Only the row's presence is checked here; its placing is checked in BM_ListAllRows.
        if (!row) {
            state.SkipWithError("rows missing");
            break;
        }
    }
}
BENCHMARK(BM_ListLongestTurn)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: a title keystroke of 20 cards and 30 filters within 1 ms; the first frame of a 300-row list and each turn that joins its rows laid out within 16 ms by the wall clock\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto key = reporter.cpu().find("BM_TitleKeystroke");
        // A benchmark that did not run, for instance because a filter left it out, has no entry,
        // and its line is left out.
        if (key != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "title keystroke, 20 cards 30 filters", key->second / 1000,
                        key->second <= 1000 ? "met" : "MISSED");
        reporter.frames("list of 300 rows, first frame", "BM_ListFirstFrame", 16);
        const auto all = reporter.cpu().find("BM_ListAllRows");
        if (all != reporter.cpu().end())
            std::printf("  %-36s %6.2f ms (joined a part per turn)\n", "list of 300 rows, every row", all->second);
        if (!g_shownFirst.empty())
            // Shown in the window, painted as well: beyond the layout the goal is about, for information.
            std::printf("  %-36s %6.2f ms (median, laid out and painted)\n", "list of 300 rows, first frame shown",
                        medianOf(g_shownFirst));
        reporter.frames("list of 300 rows, each later turn", "BM_ListLongestTurn", 16);
    });
}
