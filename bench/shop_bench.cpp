// A buyer search page of 1,000 products as the app gets it: the search posted
// through the real transport (HttpProvider, its body sealed and its reply
// opened under the session key) to the test peer, which runs on a thread of
// its own as the server is another machine; the sealed reply read on a worker
// as the transport reads every big one, then read into cards through the
// browse client, handed to the real ShopSearchViewState and ShopSearchView
// (the list in its thumb mode at 420 x 800 points, the covers in view decoded
// in memory) and the page painted. Timed on the drawing thread: every event it
// handles from the search's start until the page holding the 1,000 products
// has painted and its list has measured every card (the later turns that
// measure the cards out of view are frames too); each is a frame the window
// cannot draw meanwhile. Goal: every
// such frame within 16 ms by the wall clock (the worst); printed beside: the
// drawing thread's whole time for one reply, and the text's parse alone.
#include "core/json.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "features/shop/search/shop_search_view_state.h"
#include "features/shop/search/ui/shop_search_view.h"
#include "bench_peer.h"
#include "ratio_reporter.h"
#include "repositories/shop/common/shop_repository.h"
#include "services/shop/browse/shop_browse_api.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/ui/shop_card_list_view.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace shop_bench {

constexpr int kProducts = 1000;

QString coverKey(const std::string& id) { return QStringLiteral("shop/p/1001/%1/0.jpg").arg(zk::toQString(id)); }

zk::Json pageReply(int n) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(1001000 + i);
        items.push_back(zk::Json{{"merchantid", std::to_string(1001 + i % 8)},
                                 {"productid", id},
                                 {"locationid", "1"},
                                 {"title", "Premium Arabica beans " + id},
                                 {"spec_n", 1 + i % 3},
                                 {"cover", {{"k", "shop/p/1001/" + id + "/0.jpg"}, {"t", 1}}},
                                 {"price", {{"from", std::to_string(1290 + i)}, {"to", std::to_string(2590 + i)}, {"currency", "MYR"},
                                            {"list", "3000"}, {"unit", "piece"}}},
                                 {"sale", "on"},
                                 {"store", {{"name", "Kopi Kampung"}}},
                                 {"distance", {{"m", 1200 + i}, {"approx", false}}},
                                 {"sales", i % 7 ? std::to_string(i * 13) : std::string("10000+")},
                                 {"buy", {{"mode", 1}, {"skuid", id + "1"}, {"qty", {{"scale", 0}, {"min", "1"}, {"step", "1"}}}}}});
    }
    return zk::Json{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}, {"next", "o1000"}}}};
}

QByteArray pageText(int n) { return zk::jsonBytes(pageReply(n)); }

// The application, timing each event it hands out on the drawing thread while
// frames are given: each one is a frame (nested events are part of theirs).
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        zk::bench::FrameTimes* frames = m_depth == 0 ? m_frames : nullptr;
        struct Depth {
            int& n;
            explicit Depth(int& d) : n(d) { ++n; }
            ~Depth() { --n; }
        } depth(m_depth);
        if (!frames) return QApplication::notify(receiver, event);
        frames->begin();
        const bool done = QApplication::notify(receiver, event);
        frames->end();
        m_busyMs += frames->lastMs();
        return done;
    }
    // Each event from now on a frame of frames (none: untimed); busyMs() sums them.
    void timeInto(zk::bench::FrameTimes* frames) {
        m_frames = frames;
        if (frames) m_busyMs = 0;
    }
    double busyMs() const { return m_busyMs; }

private:
    zk::bench::FrameTimes* m_frames = nullptr;
    int m_depth = 0;
    double m_busyMs = 0;
};

// Counts the list's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Page {
    // The server answers the search with the page sealed under the session key.
    const QByteArray sealed = zk::CryptoUtil::sealDataSync(pageText(kProducts), zk::bench::peerKey(), 1);
    zk::bench::PeerThread server{[this](zk::peer::TestPeer& http) {
        http.on(QStringLiteral("/api/v1/shop/search/products"), zk::peer::PeerReply::bytes(sealed));
    }};
    zk::bench::BenchSession session;
    zk::CryptoBodySealer sealer;
    zk::HttpProvider provider{zk::HttpProvider::Collaborators{&session, &sealer}};
    zk::ShopRepository repository{&provider};
    zk::ShopBrowseApi api{[this](QString path, zk::Json body) { return repository.call(std::move(path), std::move(body)); },
                          provider.readers()};
    zk::ShopCardPictures pictures{zk::ShopCardPictures::Load{}, zk::ShopCardPictures::Memory{}};
    std::unique_ptr<zk::ShopSearchViewState> state;
    std::unique_ptr<zk::ShopSearchView> view;
    PaintCounter listPaints;
    QPointer<zk::ShopCardListView> list;

    Page() {
        zk::Constants::overrideServer(server.url());
        QImage cover(240, 240, QImage::Format_RGB32);
        for (int i = 0; i < 40; ++i) {
            cover.fill(QColor::fromHsv(i * 9 % 360, 120, 220));
            pictures.put(coverKey(std::to_string(1001000 + i)), cover);
        }
        zk::ShopSearchDeps deps;
        deps.api = &api;
        deps.time = zk::TimeSource::system();
        deps.views.cardList = [this](zk::ShopCardListArgs args, QWidget* parent) -> QAbstractScrollArea* {
            auto* made = new zk::ShopCardListView(args.model, args.mode, parent);
            made->setPaint(&pictures, args.tree, args.noImage);
            made->setFooter(args.footer);
            made->viewport()->installEventFilter(&listPaints);
            list = made;
            return made;
        };
        state = std::make_unique<zk::ShopSearchViewState>(std::move(deps), zk::ShopSearchArgs{QStringLiteral("beans"), {}, {}});
        state->onInit();
        view = std::make_unique<zk::ShopSearchView>(*state);
        view->resize(420, 800);
        view->show();
        untilShown();
    }
    ~Page() {
        view.reset();
        state.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zk::Constants::overrideServer({});
    }
    bool shown() const {
        return state->products().get().size() == kProducts && !state->firstLoading().get() && list && list->measuredAll();
    }
    // Turns the loop until the page holds every product, has painted them and measured them all.
    void untilShown() {
        const int before = listPaints.paints;
        while (!shown() || listPaints.paints == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// The search asked again (a pull to refresh: the shown list starts empty) until its page has painted.
void BM_SearchPage(benchmark::State& state) {
    Page page;
    auto* app = static_cast<TimedApp*>(QCoreApplication::instance());
    zk::bench::FrameTimes frames(state);
    double replySum = 0, replyWorst = 0;
    int replies = 0;
    for (auto _ : state) {
        frames.awaitInput();  // the search asked again
        app->timeInto(&frames);
        page.state->retry();
        if (!page.state->firstLoading().get()) {
            state.SkipWithError("the search did not start");
            break;
        }
        page.untilShown();
        app->timeInto(nullptr);
        replySum += app->busyMs();
        replyWorst = std::max(replyWorst, app->busyMs());
        ++replies;
        if (page.state->products().get().size() != kProducts) {
            state.SkipWithError("page not read");
            break;
        }
    }
    state.counters["reply_mean_ms"] = replies ? replySum / replies : 0;
    state.counters["reply_worst_ms"] = replyWorst;
    std::printf("replies: %d, the drawing thread's whole time per reply mean %.2f ms, worst %.2f ms; worst frame %.2f ms "
                "(CPU %.2f ms)\n",
                replies, replies ? replySum / replies : 0, replyWorst, frames.worstMs(), frames.worstCpuMs());
}
BENCHMARK(BM_SearchPage)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The reference: the page's text parsed, nothing read; and a text of the size
// from which the transport reads on a worker.
void BM_ParseOnly(benchmark::State& state) {
    const QByteArray text = pageText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(zk::parseJsonOrThrow(text));
    state.counters["KiB"] = double(text.size()) / 1024;
}
BENCHMARK(BM_ParseOnly)->Arg(140)->Arg(kProducts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace shop_bench

int main(int argc, char** argv) {
    shop_bench::TimedApp app(argc, argv);
    std::printf("goal: each frame of a 1,000-product search page, from the search to the page painted, within 16 ms "
                "by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("search page of 1,000, its frames", "BM_SearchPage", 16);
        const auto parse = reporter.cpu().find("BM_ParseOnly/1000");
        if (parse != reporter.cpu().end()) std::printf("  %-36s %6.2f ms\n", "the text's parse alone", parse->second);
        const auto small = reporter.cpu().find("BM_ParseOnly/140");
        if (small != reporter.cpu().end()) std::printf("  %-36s %6.2f ms\n", "a 64 KiB text's parse", small->second);
    });
}
