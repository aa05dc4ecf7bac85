// The content moderators' review queue and the evidence export at size.
// - The review queue (the real AdminUgcQueueModel and AdminUgcQueuePane at 480
//   points, its media strips over the app's URL caches): 1,000 posts with one
//   to four pictures each, appended page by page (20 a page) with the list at
//   its end, where the next page is asked for; the pane places a page's rows a
//   few a refresh, so every frame while a page comes in is timed (the reply read
//   and appended, the rows placed, the thumbnails that arrived decoded, laid
//   out and the viewport drawn); then the full list scrolled 120 points a frame
//   with the viewport drawn. The thumbnails are JPEGs made here, served from
//   the test peer's object store through its https media server on a thread
//   of their own, as the app fetches them. Goal: every frame within 16 ms by
//   the wall clock (the worst frame of all repetitions; its CPU time and the
//   mean printed beside it).
// - The export of a 5 MiB bundle (adminUgcEvidenceBytes) against nlohmann's
//   dump(2) of the same value: goal within 2x.
#include "await.h"
#include "bench_peer.h"
#include "core/crypto_runtime.h"
#include "core/json.h"
#include "core/ready_task.h"
#include "features/staff/admin_ugc/admin_ugc_models.h"
#include "features/staff/admin_ugc/ui/admin_ugc_views.h"
#include "models/staff/admin/admin_ugc_rules.h"
#include "peer/object_store.h"
#include "peer/tls_media_proxy.h"
#include "later_turns.h"
#include "ratio_reporter.h"
#include "services/content/ugc/ui/ugc_image.h"
#include "services/content/ugc/ui/ugc_media_strip.h"
#include "services/files/url_media_cache.h"
#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace admin_ugc_bench {

constexpr int kPosts = 1000;
constexpr int kPage = 20;
constexpr int kThumbSets = 50;  // posts share thumbnails: i % 50

// A photo-like thumbnail: a gradient, shapes and grain, so it compresses as a photo does.
QByteArray thumbnail(int seed) {
    QImage img(480, 360, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 480, 360);
    g.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 140, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 37 + 90) % 360, 180, 90));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((seed * 37 + 180) % 360, 160, 200));
    p.drawEllipse(QPoint(120 + seed % 200, 140), 70, 50);
    p.drawRoundedRect(260, 200, 160, 120, 18, 18);
    p.end();
    QRandomGenerator noise(quint32(seed) + 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int d = int(noise.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                           std::clamp(qBlue(c) + d, 0, 255));
        }
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 82);
    return out;
}

QString thumbKey(int set, int k) { return QStringLiteral("ugc/t%1_%2.jpg").arg(set).arg(k); }

// The server's side: the object store holding the thumbnails behind the peer's https media
// server, both on a thread of their own, as the server is another machine.
class MediaServer {
public:
    MediaServer() {
        m_thread.start();
        m_home = new QObject;
        m_home->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_home,
            [this] {
                zk::bench::serveAsAnotherMachine();
                auto* store = new zk::peer::ObjectStore(m_home);
                if (!store->listen()) return;
                for (int set = 0; set < kThumbSets; ++set)
                    for (int k = 0; k < 4; ++k) {
                        const QByteArray bytes = thumbnail(set * 4 + k);
                        m_bytes += bytes.size();
                        store->servePlain(QLatin1Char('/') + thumbKey(set, k), bytes, {}, "image/jpeg");
                    }
                auto* proxy = new zk::peer::TlsMediaProxy(m_home);
                if (!proxy->loadLoopbackIdentity() || !proxy->listen()) return;
                proxy->route(QStringLiteral("/ugc/"), QUrl(store->baseUrl().toString() + QStringLiteral("/ugc/")));
                m_base = proxy->origin() + QLatin1Char('/');
            },
            Qt::BlockingQueuedConnection);
    }
    ~MediaServer() {
        QMetaObject::invokeMethod(m_home, [this] { delete m_home; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // The media base the posts name; empty when the server did not start.
    const QString& base() const { return m_base; }
    qint64 bytes() const { return m_bytes; }

private:
    QThread m_thread;
    QObject* m_home = nullptr;
    QString m_base;
    qint64 m_bytes = 0;
};

MediaServer& media() {
    static MediaServer server;
    return server;
}

zk::Json post(int i) {
    zk::Json media = zk::Json::array();
    for (int k = 0; k < 1 + i % 4; ++k)
        media.push_back({{"kind", "image"},
                         {"key", "ugc/p" + std::to_string(i) + "_" + std::to_string(k) + ".jpg"},
                         {"thumb", zk::toStd(thumbKey(i % kThumbSets, k))},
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
            {"media_base", zk::toStd(media().base())},
            {"cursor", from + kPage < kPosts ? std::to_string(from + kPage) : std::string()}};
}

struct Queue {
    // The app's caches, fresh for each queue: its pictures come over the network.
    zk::UrlMediaCaches caches;
    std::unique_ptr<zk::AdminUgcQueuePane> pane;
    zk::AdminUgcQueueModel* model = nullptr;
    QScrollArea* scroll = nullptr;

    Queue() {
        zk::AdminUgcCalls calls;
        calls.queue = [](QString cursor, int, bool, int) {
            return zk::readyTask(zk::adminUgcQueuePage(pageOf(cursor.isEmpty() ? 0 : cursor.toInt())));
        };
        zk::AdminUgcViewParts parts;
        zk::UgcMediaStripPorts ports;
        ports.caches = &caches;
        parts.mediaStrip = [ports](const QList<zk::UgcMedia>& list, const QString& base) -> QWidget* {
            return new zk::UgcMediaStrip(list, base, ports);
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
    // One turn of the event loop: timers due (the next rows of a page), replies and posted events.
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
    // The pictures in the view: how many there are and how many of them are drawn.
    std::pair<int, int> pictures() const {
        const QRect view = scroll->viewport()->rect();
        int all = 0, shown = 0;
        for (zk::UgcImage* image : scroll->viewport()->findChildren<zk::UgcImage*>()) {
            if (!image->isVisibleTo(scroll->viewport())) continue;
            const QRect at(image->mapTo(scroll->viewport(), QPoint(0, 0)), image->size());
            if (!view.intersects(at)) continue;
            ++all;
            if (image->state() == zk::UgcImage::State::shown) ++shown;
        }
        return {all, shown};
    }
    // Turns the loop until every picture made is in or failed; how many failed.
    int untilPicturesIn() {
        for (;;) {
            int loading = 0, broken = 0;
            for (zk::UgcImage* image : scroll->viewport()->findChildren<zk::UgcImage*>()) {
                loading += image->state() == zk::UgcImage::State::loading;
                broken += image->state() == zk::UgcImage::State::broken;
            }
            if (loading == 0) return broken;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            settle();
        }
    }
};

struct Pictures {
    qint64 all = 0, shown = 0;
    void add(std::pair<int, int> p) {
        all += p.first;
        shown += p.second;
    }
    void report(benchmark::State& state) const {
        state.counters["pictures_in_view"] = double(all);
        state.counters["pictures_drawn"] = double(shown);
        if (shown == 0) state.SkipWithError("no picture drawn");
    }
};

// Every page as the pane gets it with the list at its end: read and appended, its rows placed a
// few a refresh, each turn laid out and its frame drawn. A frame is one turn of the event loop
// that hands out an event.
void BM_QueuePages(benchmark::State& state) {
    zk::bench::FrameTimes frames;
    zk::bench::LaterTurns later;
    Pictures pictures;
    double pageSum = 0, pageWorst = 0;
    int pageN = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto q = std::make_unique<Queue>();
        while (q->placed() < q->model->items().size()) q->turn();
        q->frame();
        state.ResumeTiming();
        while (q->model->items().size() < kPosts) {
            state.PauseTiming();
            // Where the next page is asked for: near the list's end.
            QScrollBar* bar = q->scroll->verticalScrollBar();
            bar->setValue(std::max(0, bar->maximum() - zk::AdminUgcQueueModel::kLoadMoreWithin));
            q->frame();
            frames.awaitInput();  // the scroll that nears the end
            state.ResumeTiming();
            double page = 0;
            frames.time([&] {
                // The reply is at hand: the load runs to its end here, with no turn of the loop.
                QCoro::Task<> loading = q->model->load();
                q->frame();
            });
            page += frames.lastMs();
            pictures.add(q->pictures());
            while (q->placed() < q->model->items().size() && !later.gaveUp())
                if (const auto t = later.turn([&] { q->frame(); })) {
                    frames.add(t->first, t->second);
                    page += t->first;
                    pictures.add(q->pictures());
                }
            pageSum += page;
            pageWorst = std::max(pageWorst, page);
            ++pageN;
            state.PauseTiming();
            // At the list's end the user sees the page's pictures come in before asking for more;
            // paged on at once, the rows left behind would cancel theirs and the frames draw none.
            q->untilPicturesIn();
            state.ResumeTiming();
        }
        state.PauseTiming();
        // A run that failed ends here: the clock is not started again after an error.
        if (q->model->items().size() != kPosts || q->placed() != kPosts) {
            state.SkipWithError("posts missing");
            break;
        }
        if (const int failed = q->untilPicturesIn(); failed > 0) {
            std::fprintf(stderr, "%d pictures failed to load\n", failed);
            state.SkipWithError("pictures failed to load");
            break;
        }
        q.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    frames.report(state);
    pictures.report(state);
    std::printf("pages: %d, their frames: %d, mean %.2f ms, worst %.2f ms (CPU %.2f ms); pictures drawn in %lld of "
                "%lld cells in view; a whole page (all its frames) mean %.2f ms, worst %.2f ms\n",
                pageN, frames.count(), frames.meanMs(), frames.worstMs(), frames.worstCpuMs(),
                static_cast<long long>(pictures.shown), static_cast<long long>(pictures.all),
                pageN ? pageSum / pageN : 0, pageWorst);
}
BENCHMARK(BM_QueuePages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The full queue scrolled top to bottom, 120 points a frame, its thumbnails fetched once
// (the caches hold their bytes, as after a first pass); each frame is a turn of the loop.
void BM_QueueScroll(benchmark::State& state) {
    Queue q;
    while (q.model->items().size() < kPosts && !q.model->ended()) zk::bench::await(q.model->load());
    while (q.placed() < q.model->items().size()) q.turn();
    q.frame();
    QScrollBar* bar = q.scroll->verticalScrollBar();
    // A first pass down the list fetches every thumbnail.
    int failed = 0;
    for (int at = 0; at <= bar->maximum(); at += 600) {
        bar->setValue(at);
        q.frame();
        failed += q.untilPicturesIn();
    }
    bar->setValue(0);
    q.frame();
    failed += q.untilPicturesIn();
    if (failed > 0) {
        state.SkipWithError("pictures failed to load");
        return;
    }
    zk::bench::FrameTimes frames;
    Pictures pictures;
    for (auto _ : state) {
        frames.awaitInput();  // the next wheel step
        frames.time([&] {
            const int next = bar->value() + 120;
            bar->setValue(next > bar->maximum() ? 0 : next);
            q.turn();
            q.frame();
        });
        state.PauseTiming();
        pictures.add(q.pictures());
        state.ResumeTiming();
    }
    frames.report(state);
    pictures.report(state);
    state.counters["posts"] = double(q.model->items().size());
    std::printf("scroll frames: %d, mean %.2f ms, worst %.2f ms (CPU %.2f ms); pictures drawn in %lld of %lld cells "
                "in view\n",
                frames.count(), frames.meanMs(), frames.worstMs(), frames.worstCpuMs(),
                static_cast<long long>(pictures.shown), static_cast<long long>(pictures.all));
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

}  // namespace admin_ugc_bench

int main(int argc, char** argv) {
    zk::initCryptoRuntime();  // before the certificate below reads through OpenSSL (core/crypto_runtime.h)
    QApplication app(argc, argv);
    // The app trusts the local deployment's media certificate as one of its roots.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(zk::peer::TlsMediaProxy::certificatePath()));
    QSslConfiguration::setDefaultConfiguration(tls);
    if (admin_ugc_bench::media().base().isEmpty()) {
        std::fprintf(stderr, "no media server: the peer's loopback certificate (%s) could not be read\n",
                     qPrintable(zk::peer::TlsMediaProxy::certificatePath()));
        return 1;
    }
    std::printf("goal: the review queue of 1,000 posts with pictures (%d JPEG thumbnails, %lld KiB, over https), "
                "each frame while a page of 20 comes in and each scroll frame within 16 ms by the wall clock; the "
                "export of a 5 MiB bundle within 2x nlohmann's dump(2) of the same value\n",
                admin_ugc_bench::kThumbSets * 4, static_cast<long long>(admin_ugc_bench::media().bytes() / 1024));
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("review queue, a page coming in", "BM_QueuePages", 16);
        reporter.frames("review queue, scrolled", "BM_QueueScroll", 16);
        reporter.ratio("export of a 5 MiB bundle vs dump(2)", "BM_ExportBytes", "BM_DumpAnchor", 2.0);
    });
}
