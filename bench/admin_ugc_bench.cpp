// The content moderators' review queue and the evidence export at size.
// - The review queue (the real AdminUgcQueueModel and AdminUgcQueuePane at 480
//   points): 1,000 posts with one to four pictures each, appended page by page
//   (20 a page); the pane places a page's rows a few a turn, so every frame
//   while a page comes in is timed (the reply read and appended, the rows
//   placed, laid out and the viewport drawn); then the full list scrolled 120
//   points a frame with the viewport drawn. Goal: every frame within 16 ms
//   (mean and worst printed, wall clock and CPU). The pictures' cells are the
//   real media strip's; their bytes are not fetched here (the review list's
//   benchmark decodes them).
// - The export of a 5 MiB bundle (adminUgcEvidenceBytes) against nlohmann's
//   dump(2) of the same value: goal within 2x.
#include "core/json.h"
#include "core/ready_task.h"
#include "features/staff/admin_ugc/admin_ugc_models.h"
#include "features/staff/admin_ugc/ui/admin_ugc_views.h"
#include "models/staff/admin/admin_ugc_rules.h"
#include "ratio_reporter.h"
#include "services/content/ugc/ui/ugc_media_strip.h"
#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kPosts = 1000;
constexpr int kPage = 20;

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

zk::Json post(int i) {
    zk::Json media = zk::Json::array();
    for (int k = 0; k < 1 + i % 4; ++k)
        media.push_back({{"kind", "image"},
                         {"key", "ugc/p" + std::to_string(i) + "_" + std::to_string(k) + ".jpg"},
                         {"thumb", "ugc/t" + std::to_string(i % 50) + "_" + std::to_string(k) + ".jpg"},
                         {"w", 480},
                         {"h", 360}});
    return {{"postid", std::to_string(7'000'000 + i)},
            {"type", 19},
            {"target", "1001001"},
            {"form", 3},
            {"state", 2},
            {"type_name", "product"},
            {"author", {{"userid", std::to_string(7700 + i % 6)}, {"sn", std::to_string(2000 + i % 6)},
                        {"name", "Reviewer " + std::to_string(i % 6)}}},
            {"content", "Review " + std::to_string(i) +
                            ": a giveaway came with it. Arrived quickly and well packed, the colour is a little darker "
                            "than the photos but the quality is good for the price."},
            {"stars", 1 + i % 5},
            {"media", media},
            {"create_ms", 1'798'000'000'000LL - i * 3'600'000LL}};
}

zk::Json pageOf(int from) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < std::min(kPosts, from + kPage); ++i) items.push_back(post(i));
    return {{"items", items},
            {"media_base", "https://media.example/"},
            {"cursor", from + kPage < kPosts ? std::to_string(from + kPage) : std::string()}};
}

struct Queue {
    std::unique_ptr<zk::AdminUgcQueuePane> pane;
    zk::AdminUgcQueueModel* model = nullptr;
    QScrollArea* scroll = nullptr;

    Queue() {
        zk::AdminUgcCalls calls;
        calls.queue = [](QString cursor, int, bool, int) {
            return zk::readyTask(zk::adminUgcQueuePage(pageOf(cursor.isEmpty() ? 0 : cursor.toInt())));
        };
        zk::AdminUgcViewParts parts;
        parts.mediaStrip = [](const QList<zk::UgcMedia>& list, const QString& base) -> QWidget* {
            return new zk::UgcMediaStrip(list, base, zk::UgcMediaStripPorts{});
        };
        model = new zk::AdminUgcQueueModel(std::move(calls), {}, false, {}, std::nullopt);
        pane = std::make_unique<zk::AdminUgcQueuePane>(model, parts);
        pane->resize(480, 900);
        pane->show();
        scroll = pane->findChild<QScrollArea*>(QStringLiteral("admin_ugc_review_list"));
        settle();
    }
    // What a turn of the event loop delivers: posted layouts, the rows made near the view and
    // those dropped far from it deleted.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (scroll && scroll->widget() && scroll->widget()->layout()) scroll->widget()->layout()->activate();
        QCoreApplication::sendPostedEvents();
    }
    // One turn of the event loop: timers due (the next rows of a page) and posted events.
    void turn() { QCoreApplication::processEvents(); }
    qsizetype placed() const {
        auto* rows = pane->findChild<zk::AppRowColumn*>(QStringLiteral("admin_ugc_review_rows"));
        return rows ? rows->count() : 0;
    }
    void frame() {
        settle();
        QImage image(scroll->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        scroll->viewport()->render(&image);
    }
};

struct Frames {
    double sum = 0, worst = 0, worstCpu = 0;
    int n = 0;
    void add(double ms, double cpu) {
        sum += ms;
        ++n;
        worst = std::max(worst, ms);
        worstCpu = std::max(worstCpu, cpu);
    }
};

// Every page as the pane gets it: read and appended, its rows placed a few a turn, each turn
// laid out and its frame drawn. A frame is one turn of the event loop; the page's whole time
// (all its turns) is printed for information.
void BM_QueuePages(benchmark::State& state) {
    Frames frames;
    double pageSum = 0, pageWorst = 0;
    int pageN = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto q = std::make_unique<Queue>();
        while (q->placed() < q->model->items().size()) q->turn();
        q->frame();
        state.ResumeTiming();
        while (q->model->items().size() < kPosts) {
            double page = 0;
            {
                QElapsedTimer t;
                t.start();
                const double cpu0 = threadCpuMs();
                // The reply is at hand: the load runs to its end here, with no turn of the loop.
                QCoro::Task<> loading = q->model->load();
                q->frame();
                frames.add(t.nsecsElapsed() / 1e6, threadCpuMs() - cpu0);
                page += t.nsecsElapsed() / 1e6;
            }
            while (q->placed() < q->model->items().size()) {
                QElapsedTimer t;
                t.start();
                const double cpu0 = threadCpuMs();
                q->turn();
                q->frame();
                frames.add(t.nsecsElapsed() / 1e6, threadCpuMs() - cpu0);
                page += t.nsecsElapsed() / 1e6;
            }
            pageSum += page;
            pageWorst = std::max(pageWorst, page);
            ++pageN;
        }
        state.PauseTiming();
        if (q->model->items().size() != kPosts || q->placed() != kPosts) state.SkipWithError("posts missing");
        q.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["frame_mean_ms"] = frames.n ? frames.sum / frames.n : 0;
    state.counters["frame_worst_ms"] = frames.worst;
    state.counters["frame_worst_cpu_ms"] = frames.worstCpu;
    std::printf("pages: %d, their frames: %d, mean %.2f ms, worst %.2f ms (CPU %.2f ms); goal <= 16 ms  %s; "
                "a whole page (all its frames) mean %.2f ms, worst %.2f ms\n",
                pageN, frames.n, frames.n ? frames.sum / frames.n : 0, frames.worst, frames.worstCpu,
                frames.worst <= 16 ? "met" : "MISSED", pageN ? pageSum / pageN : 0, pageWorst);
}
BENCHMARK(BM_QueuePages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The full queue scrolled top to bottom, 120 points a frame.
void BM_QueueScroll(benchmark::State& state) {
    Queue q;
    while (q.model->items().size() < kPosts && !q.model->ended()) QCoro::waitFor(q.model->load());
    while (q.placed() < q.model->items().size()) q.turn();
    q.frame();
    QScrollBar* bar = q.scroll->verticalScrollBar();
    Frames frames;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        const int next = bar->value() + 120;
        bar->setValue(next > bar->maximum() ? 0 : next);
        q.frame();
        frames.add(t.nsecsElapsed() / 1e6, threadCpuMs() - cpu0);
    }
    state.counters["frame_mean_ms"] = frames.n ? frames.sum / frames.n : 0;
    state.counters["frame_worst_ms"] = frames.worst;
    state.counters["frame_worst_cpu_ms"] = frames.worstCpu;
    state.counters["posts"] = double(q.model->items().size());
    std::printf("scroll frames: %d, mean %.2f ms, worst %.2f ms (CPU %.2f ms); goal <= 16 ms  %s\n", frames.n,
                frames.n ? frames.sum / frames.n : 0, frames.worst, frames.worstCpu, frames.worst <= 16 ? "met" : "MISSED");
}
BENCHMARK(BM_QueueScroll)->Unit(benchmark::kMillisecond)->Iterations(1500)->Repetitions(3);

// A bundle of about 5 MiB: many versions, reports and log entries, text with escapes and non-ASCII.
const zk::Json& bundle() {
    static const zk::Json value = [] {
        zk::Json edits = zk::Json::array(), reports = zk::Json::array(), logs = zk::Json::array();
        std::string text = "Loud but strong \"blender\", 很好用 — tab\there.\n";
        while (text.size() < 400) text += text;
        for (int i = 0; i < 6000; ++i) {
            edits.push_back({{"seq", i + 1}, {"stars", i % 6}, {"edit_ms", 1'798'000'000'000LL + i}, {"content", text}});
            reports.push_back({{"reason", 1 + i % 9}, {"state", 1 + i % 4}, {"at_ms", 1'798'000'000'000LL + i},
                               {"detail", "Says fake " + std::to_string(i)},
                               {"evidence_url", "https://files.example/e/" + std::to_string(i) + ".png"},
                               {"reporter_sn", std::to_string(61'000'000 + i)}});
            logs.push_back({{"action", 1 + i % 16}, {"at_ms", 1'798'000'000'000LL + i},
                            {"operator_sn", std::to_string(10'000 + i % 40)}, {"reason", "advert"},
                            {"evidence", i % 5 == 0 ? zk::Json{{"content", text}} : zk::Json()}});
        }
        return zk::Json{{"postid", "123"}, {"post", post(1)}, {"edits", edits}, {"reports", reports}, {"logs", logs}};
    }();
    return value;
}

void BM_ExportBytes(benchmark::State& state) {
    const zk::Json& data = bundle();
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray out = zk::adminUgcEvidenceBytes(data, 1'798'732'799'900, QStringLiteral("Asia/Kuala_Lumpur"));
        bytes = size_t(out.size());
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["MiB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportBytes)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_DumpAnchor(benchmark::State& state) {
    const zk::Json& data = bundle();
    for (auto _ : state) {
        const std::string out = data.dump(2);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DumpAnchor)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the review queue of 1,000 posts with pictures, each page of 20 appended and each scroll frame "
                "within 16 ms; the export of a 5 MiB bundle within 2x nlohmann's dump(2) of the same value\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("export of a 5 MiB bundle vs dump(2)", "BM_ExportBytes", "BM_DumpAnchor", 2.0);
    });
}
