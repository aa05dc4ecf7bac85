// The comment sheet as the user drives it, over a server that answers at once:
// - a page of 20 root comments (2 reply previews each) appended to 1,980 with
//   the list laid out and one frame drawn: goal within 16 ms;
// - one scroll step through 2,000 root comments with its frame: within 16 ms;
// - a thread expanded to 200 replies with the list laid out and one frame,
//   then scrolled through a step a frame, its replies joining the rows as the
//   list nears them: every frame within 16 ms.
// Each judged on the worst frame by the wall clock.
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"
#include "core/json.h"
#include "core/uncaught_error.h"
#include "ratio_reporter.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "widgets/ui/row_list_view.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <map>
#include <memory>

namespace {

using zk::Json;

// kRoots is a whole multiple of kPage, so page offsets run 0, 20, 40 up to 1,980. The append
// benchmark needs this: stopping at kRoots - kPage = 1,980 roots means 99 full pages are in and
// exactly one is left to load.
constexpr int kPage = 20;
constexpr int kRoots = 2000;
constexpr int kLongThread = 200;

// Six authors take turns, so i = 8 gives id 5002 and "Author 2". The same index gives the same
// author wherever it is used.
Json author(int i) {
    return Json{{"userid", zk::toStd(QString::number(5000 + i % 6))},
                {"sn", zk::toStd(QString::number(5000 + i % 6))},
                {"name", zk::toStd(QStringLiteral("Author %1").arg(i % 6))}};
}

// The form follows from root: an empty root makes a root comment (1), anything else a reply (2).
// Each index is one minute older than the one before, so post 3 lies 180,000 ms behind post 0.
Json post(const QString& id, const QString& root, int i) {
    return Json{{"postid", zk::toStd(id)},
                {"type", 1},
                {"target", "88"},
                {"form", root.isEmpty() ? 1 : 2},
                {"root", zk::toStd(root)},
                {"author", author(i)},
                {"content", zk::toStd(QStringLiteral("Comment %1: the harbour article was worth the read, and the "
                                                     "pictures of the morning ferry even more so.")
                                          .arg(i))},
                {"likes", i % 7},
                {"create_ms", 1'767'000'000'000 - qint64(i) * 60'000}};
}

// One page of root comments from offset, each with two previews; the first
// root holds the long thread.
Json page(int offset) {
    Json items = Json::array();
    for (int i = offset; i < std::min(kRoots, offset + kPage); ++i) {
        const QString id = QStringLiteral("r%1").arg(i);
        Json p = post(id, {}, i);
        Json preview = Json::array();
        // Previews take the ids "r5-0" and "r5-1", the same pattern replies() uses, so the rest of
        // a thread carries on from "-2" without a duplicate.
        for (int k = 0; k < 2; ++k) preview.push_back(post(QStringLiteral("%1-%2").arg(id).arg(k), id, i + k));
        p["preview"] = preview;
        p["replies"] = i == 0 ? kLongThread : 3;
        items.push_back(p);
    }
    // The cursor is the next offset as text. Offset 1,960 hands out "1980"; offset 1,980 reaches
    // 2,000 and hands out an empty cursor, which ends the loading loop in Sheet.
    const int next = offset + kPage;
    Json area{{"type", 1},
              {"target", "88"},
              {"forms", {{"comment", {{"state", "open"}, {"can_post", true}, {"count", kRoots}}}}},
              {"caps", {{"comment", {{"text_min", 1}, {"like", true}, {"quote", true}}}}}};
    return Json{{"items", items}, {"cursor", next < kRoots ? zk::toStd(QString::number(next)) : ""}, {"area", area}};
}

// The rest of the thread comes in one answer with no further cursor. Called with from = 2 it holds
// 198 replies, which with the two previews make the 200 of kLongThread.
Json replies(const QString& root, int from) {
    Json items = Json::array();
    for (int i = from; i < kLongThread; ++i) items.push_back(post(QStringLiteral("%1-%2").arg(root).arg(i), root, i));
    return Json{{"items", items}, {"cursor", ""}};
}

// The sheet is given a pointer to repo, so repo is declared first: members are destroyed in
// reverse order and the sheet goes before the repository it uses.
struct Sheet {
    zk::UgcRepository repo{[](QString path, Json body, bool) -> QCoro::Task<zk::Result> {
        // The server's answers are made once: what is timed is the client's side.
        static std::map<std::string, Json> made;
        // List requests differ by cursor and thread requests by root, so both are in the key, as
        // in "/ugc/list|40|". The map is static and shared by every Sheet in the process.
        const std::string key = path.toStdString() + "|" + body.value("cursor", "") + "|" + body.value("root", "");
        auto it = made.find(key);
        if (it == made.end()) {
            Json value = Json::object();
            // The first request carries no cursor; toInt() then gives 0, the offset of the first
            // page.
            if (path == QLatin1String("/ugc/list"))
                value = page(QString::fromStdString(body.value("cursor", "")).toInt());
            // Starts at 2 because replies 0 and 1 already went out as previews in page().
            if (path == QLatin1String("/ugc/replies"))
                value = replies(QString::fromStdString(body.value("root", "")), 2);
            it = made.emplace(key, Json{{"state", 1}, {"value", value}}).first;
        }
        co_return zk::Result::fromMap(it->second);
    }};
    std::unique_ptr<zk::UgcCommentSheet> sheet;

    explicit Sheet(int roots) {
        zk::UgcCommentSheetDeps deps;
        deps.thread.repo = &repo;
        sheet = std::make_unique<zk::UgcCommentSheet>(1, QStringLiteral("88"), deps);
        sheet->resize(440, 820);
        sheet->show();
        // No event loop runs between turns, so each load has to finish before runDetached returns;
        // the handler above awaits nothing. The cursor test keeps the loop from running forever
        // when the list is shorter than roots. It also means the first page must already be in
        // here, or nothing is loaded.
        while (sheet->thread().items().size() < roots && !sheet->thread().cursor().isEmpty())
            zk::runDetached(sheet->thread().loadMore());
        layout();
    }
    // Lays the rows out at once instead of leaving it to a later event, so the cost falls inside
    // the timed section and the scroll bar's range is up to date.
    void layout() const { sheet->list()->doItemsLayout(); }
    // Renders the viewport into an image, so painting happens within the call rather than when a
    // paint event arrives. The image is made anew each time and its allocation counts towards the
    // frame.
    void frame() const {
        QWidget* vp = sheet->list()->viewport();
        QImage image(vp->size(), QImage::Format_ARGB32_Premultiplied);
        vp->render(&image);
    }
};

// Appending the last page can be done once per sheet, so each iteration builds a new one with
// 1,980 roots while the clock is paused.
void BM_PageAppendedAndFrame(benchmark::State& state) {
    std::unique_ptr<Sheet> kept;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        // Destroys the previous sheet before the next is built, so two full lists are not alive
        // together, and does so in paused time.
        kept.reset();
        kept = std::make_unique<Sheet>(kRoots - kPage);
        Sheet& s = *kept;
        // Draws the rows already there once, so that their first painting is not charged to the
        // append.
        s.frame();
        const qint64 before = s.sheet->list()->measures();
        frames.awaitInput();  // the user at the sheet's end
        state.ResumeTiming();
        frames.begin();
        zk::runDetached(s.sheet->thread().loadMore());
        s.layout();
        s.frame();
        frames.end();
        state.PauseTiming();
        if (s.sheet->thread().items().size() != kRoots) state.SkipWithError("page not appended");
        // Rows measured by the append alone. The counter is overwritten each time, so it shows the
        // last iteration's figure.
        state.counters["measures"] = double(s.sheet->list()->measures() - before);
        state.ResumeTiming();
    }
}
// The iteration count is fixed because the rebuild is untimed: left to fill a minimum of timed
// work, the library could repeat the costly setup many times.
BENCHMARK(BM_PageAppendedAndFrame)->Apply(zk::bench::worstOfRepetitions)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ScrollFrame(benchmark::State& state) {
    Sheet s(kRoots);
    QScrollBar* bar = s.sheet->list()->verticalScrollBar();
    // Starts in the middle of the list, with loaded rows on both sides.
    bar->setValue(bar->maximum() / 2);
    s.frame();
    int step = 96;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the next wheel step
        // Lives to the end of the loop body, so choosing the step, moving the bar and drawing all
        // fall within it, while awaitInput() stays outside.
        const zk::bench::FrameTimes::Frame timed(frames);
        // Turns round before an end would be passed. With a maximum of 1,000 and the bar at 950,
        // 1,046 is too far, so the step becomes -96 and the bar goes to 854.
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        bar->setValue(bar->value() + step);
        s.frame();
    }
    if (s.sheet->thread().items().size() != kRoots) state.SkipWithError("roots not loaded");
}
BENCHMARK(BM_ScrollFrame)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ThreadExpandedTo200(benchmark::State& state) {
    Sheet s(kRoots);
    s.frame();
    QScrollBar* bar = s.sheet->list()->verticalScrollBar();
    const zk::UgcCommentRows& rows = *s.sheet->rows();
    // The thread's control, under its last reply, scrolled above the view.
    const auto passed = [&] {
        // A negative index means the row is not in the list yet, which counts as not passed.
        // visualRect() is relative to the viewport, so a bottom below 0 lies above its top edge.
        const int control = rows.find(QStringLiteral("tr0"));
        return control >= 0 && s.sheet->list()->visualRect(rows.index(control)).bottom() < 0;
    };
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the tap on "more replies"
        frames.begin();
        zk::runDetached(s.sheet->thread().expand(QStringLiteral("r0")));
        s.layout();
        s.frame();
        frames.end();
        // The maximum is read again on each turn because it grows as replies join the rows.
        // setValue() stops at the maximum, so the loop ends even if the control never goes by.
        while (!passed() && bar->value() < bar->maximum()) {
            frames.awaitInput();  // the next wheel step
            const zk::bench::FrameTimes::Frame timed(frames);
            bar->setValue(bar->value() + 96);
            s.frame();
        }
        state.PauseTiming();
        if (s.sheet->thread().expanded().value(QStringLiteral("r0")).size() != kLongThread)
            state.SkipWithError("thread not expanded");
        // The check before this one covers the thread's data; this one looks for the last reply,
        // "r0-199", among the rows.
        if (rows.find(QStringLiteral("r0-%1").arg(kLongThread - 1)) < 0) state.SkipWithError("replies not all shown");
        // Back to the top and collapsed, untimed, so the next iteration expands the same thread
        // from the same position.
        bar->setValue(0);
        s.sheet->thread().collapse(QStringLiteral("r0"));
        s.layout();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThreadExpandedTo200)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The benchmarks create widgets, so the QApplication has to exist before any of them runs.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf(
        "goal: the comment sheet over 2,000 root comments: a page of 20 appended, a scroll frame, and a thread "
        "of 200 replies expanded and scrolled through, each within 16 ms by the wall clock (the worst frame)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The first of each pair is the benchmark function's name as text; renaming a function
        // means changing it here too.
        for (const auto& [name, what] : {std::pair{"BM_PageAppendedAndFrame", "page of 20 appended + frame"},
                                         std::pair{"BM_ScrollFrame", "scroll step + frame"},
                                         std::pair{"BM_ThreadExpandedTo200", "200 replies expanded + scrolled"}})
            reporter.frames(what, name, 16);
    });
}
