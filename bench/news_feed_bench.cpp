// The dashboard's news feed over 1,000 articles whose pictures are held in
// memory, driving the real feed controller, its resident cache and the feed's
// card list inside a scroll area 480 points wide:
// - a page of 20 cards appended to the shown tab (the cache's page append, the
//   controller's list, the new rows measured, laid out and one frame drawn);
// - one scroll frame (the rows in view painted with their pictures);
// each frame within 16 ms by the wall clock (the worst of all repetitions); and a fresh first page merged into a 200-card tab
// (pending cards held back, gone cards marked) under 1 ms.
#include "core/cache/resident_cache.h"
#include "core/json.h"
#include "features/content/news/news_feed_controller.h"
#include "features/content/news/ui/news_feed_view.h"
#include "ratio_reporter.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_service.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

constexpr int kArticles = 1000;
constexpr int kPictures = 60;
constexpr int kPage = zk::NewsFeedController::kPageSize;

QByteArray jpeg(int i) {
    QImage img(320, 200, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
    QPainter p(&img);
    p.setBrush(QColor::fromHsv((i * 91) % 360, 200, 240));
    p.drawEllipse(QPoint(80 + i % 160, 100), 50, 50);
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 80);
    return out;
}

QList<zk::NewsCard> articles(int from, int n) {
    QList<zk::NewsCard> out;
    for (int i = from; i < from + n; ++i) {
        zk::Json thumbs = zk::Json::array();
        const int count = i % 5 == 0 ? 3 : 1;
        for (int k = 0; k < count; ++k) thumbs.push_back("pic/" + std::to_string((i + k) % kPictures) + ".jpg");
        const zk::Json m{
            {"newsid", std::to_string(500000 + i)},
            {"title", "Harbour market opens its night stalls along the river, edition " + std::to_string(i)},
            {"cover", ""},
            {"sortid", "life"},
            {"source", "City desk"},
            {"thumbs", thumbs},
            {"videosec", 0},
            {"heat", 1200 + i},
            {"likes", 40 + i % 17},
            {"comments", i % 23},
            {"state", 2},
            {"publishedat", "2026-12-29T10:00:00+08:00"},
            {"author", {{"sn", "9000" + std::to_string(i % 6)}, {"name", "Author " + std::to_string(i % 6)}}}};
        out << zk::NewsCard::fromMap(m);
    }
    return out;
}

struct Feed {
    zk::ResidentCache cache;
    zk::NewsRepository repository{nullptr};  // never asked: every page is in the cache
    zk::NewsService service{nullptr, nullptr, {}};
    QHash<QString, QByteArray> pictures;
    QList<zk::NewsCard> all = articles(0, kArticles);
    std::unique_ptr<zk::NewsFeedController> controller;
    QScrollArea area;
    QString key;     // the tab in view
    int next = 0;    // the first article not yet in the tab
    int served = 0;  // pictures handed to the cards

    Feed() {
        // The settings a loaded service holds (this run has no server): the media base of the pictures.
        zk::NewsConfig config;
        config.mediabase = QStringLiteral("mem://news");
        const_cast<zk::Rx<zk::NewsConfig>&>(service.config()).set(config);
        for (int i = 0; i < kPictures; ++i) pictures.insert(config.url(QStringLiteral("pic/%1.jpg").arg(i)), jpeg(i));
        zk::NewsFeedDeps deps;
        deps.repository = &repository;
        deps.cache = &cache;
        deps.service = &service;
        deps.signedIn = [] { return true; };
        deps.thumbs = [this](QString url, bool) -> QCoro::Task<std::optional<QByteArray>> {
            const auto it = pictures.constFind(url);
            if (it == pictures.constEnd()) co_return std::nullopt;
            ++served;
            co_return *it;
        };
        controller = std::make_unique<zk::NewsFeedController>(std::move(deps));
        key = controller->currentTab().key();
        resetTab();
        auto* body = new QWidget;
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(zk::makeNewsFeedSections(body, *controller));
        col->addStretch();
        area.setWidgetResizable(true);
        area.setWidget(body);
        area.resize(480, 900);
        area.show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
    void resetTab() {
        next = kPage;
        zk::NewsFeedPage first = zk::NewsFeedPage::first(all.mid(0, kPage), QStringLiteral("c%1").arg(next));
        // A shown tab learns of the new list through an update; the first one is read when the feed opens.
        if (!cache.update<zk::NewsFeedPage>(zk::NewsFeedCache::zone(), key,
                                            [&first](const zk::NewsFeedPage&) { return first; }))
            cache.put(zk::NewsFeedCache::zone(), key, first);
    }
    // The next page as the controller keeps it after a reply.
    void appendPage() {
        const QString cursor = QStringLiteral("c%1").arg(next);
        const QList<zk::NewsCard> cards = all.mid(next, kPage);
        next += kPage;
        const QString after = next < kArticles ? QStringLiteral("c%1").arg(next) : QString();
        cache.update<zk::NewsFeedPage>(zk::NewsFeedCache::zone(), key, [&](const zk::NewsFeedPage& p) {
            zk::NewsFeedPage copy = p;
            copy.appendPage(cursor, cards, after);
            return copy;
        });
    }
};

Feed* g_feed = nullptr;

void BM_AppendPage(benchmark::State& state) {
    Feed& f = *g_feed;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        if (f.controller->items().get().size() + kPage > zk::NewsFeedController::kMaxCards) {
            f.resetTab();
            f.settle();
        }
        const qsizetype before = f.controller->items().get().size();
        frames.awaitInput();  // the user at the feed's end
        state.ResumeTiming();
        frames.time([&f] {
            f.appendPage();
            QCoreApplication::sendPostedEvents();  // the layout requests of the grown list
            f.area.viewport()->repaint();
        });
        if (f.controller->items().get().size() != before + kPage) {
            std::fprintf(stderr, "shown %d of %d\n", int(f.controller->items().get().size()), int(before + kPage));
            state.SkipWithError("page not shown");
            break;
        }
    }
}
BENCHMARK(BM_AppendPage)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Iterations(90)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ScrollFrame(benchmark::State& state) {
    Feed& f = *g_feed;
    QScrollBar* bar = f.area.verticalScrollBar();
    // A 200-card tab, every picture of it decoded once (the cache of a feed scrolled before).
    while (f.controller->items().get().size() + kPage <= zk::NewsFeedController::kMaxCards) f.appendPage();
    f.settle();
    for (int v = 0; v <= bar->maximum(); v += 300) {
        bar->setValue(v);
        f.area.viewport()->repaint();
        f.settle();
    }
    int v = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the next wheel step
        const zk::bench::FrameTimes::Frame timed(frames);
        v = (v + 97) % std::max(1, bar->maximum());
        bar->setValue(v);
        f.area.viewport()->repaint();
    }
    bar->setValue(0);
}
BENCHMARK(BM_ScrollFrame)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_MergeFreshInto200(benchmark::State& state) {
    const QList<zk::NewsCard> all = articles(0, 260);
    zk::NewsFeedPage old = zk::NewsFeedPage::first(all.mid(40, kPage), QStringLiteral("c60"));
    for (int at = 60; old.items.size() < 200; at += kPage)
        old.appendPage(QStringLiteral("c%1").arg(at), all.mid(at, kPage), QStringLiteral("c%1").arg(at + kPage));
    // 12 new articles above the 8 newest shown ones.
    QList<zk::NewsCard> fresh = all.mid(28, 12);
    fresh << all.mid(40, 8);
    const zk::NewsFeedPage page = zk::NewsFeedPage::first(fresh, QStringLiteral("c48"));
    for (auto _ : state) {
        zk::NewsFeedPage merged = zk::NewsFeedPage::mergeFresh(old, page);
        qsizetype held = merged.pending.size();
        benchmark::DoNotOptimize(held);
    }
    const zk::NewsFeedPage check = zk::NewsFeedPage::mergeFresh(old, page);
    if (check.items.size() != 200) state.SkipWithError("merge moved the shown cards");
    state.counters["pending"] = double(check.pending.size());
}
BENCHMARK(BM_MergeFreshInto200)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf(
        "goal: a page of 20 appended and a scroll frame each within 16 ms over 1,000 articles with pictures;\n"
        "      a fresh page merged into a 200-card tab under 1 ms\n");
    Feed feed;
    g_feed = &feed;
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        auto line = [&reporter](const char* bench, const char* what, double goal, const char* unit) {
            const auto it = reporter.cpu().find(bench);
            if (it == reporter.cpu().end()) return;
            std::printf("  %-40s %8.3f %s (goal < %g %s)  %s\n", what, it->second, unit, goal, unit,
                        it->second < goal ? "met" : "MISSED");
        };
        reporter.frames("page of 20 appended and drawn", "BM_AppendPage", 16);
        reporter.frames("scroll frame of a 200-card tab", "BM_ScrollFrame", 16);
        line("BM_MergeFreshInto200", "fresh page merged into 200 cards", 1000, "us");
        std::printf("  pictures handed to the cards: %d\n", g_feed->served);
    });
}
