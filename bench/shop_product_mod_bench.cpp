// The product moderation at size: a 500-row list page asked through the real
// transport (HttpProvider, the reply sealed under the session key) of the test
// peer, which runs on a thread of its own as the server is another machine; the
// reply opened where it comes in and read on the transport's reader threads, as
// the app reads every big one, then read into rows and shown by the list view,
// which the page made over its busy state before the answer, as the app's route does;
// the same page reloaded with a tenth of its rows changed; and the submission
// review's comparison of two revisions with 200 attributes and 50 description
// blocks each. Timed on the drawing thread: every event it handles from the
// load's start until the page is laid out and its posted work delivered, each a
// frame the window cannot draw meanwhile.
// Goals: every frame of the page and of the reload within 16 ms by the wall
// clock (the worst), the comparison within 1 ms.
#include "bench_peer.h"
#include "core/json.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "features/staff/shop_moderation/shop_product_review_rules.h"
#include "features/staff/shop_moderation/ui/shop_product_mod_views.h"
#include "ratio_reporter.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>

namespace shop_product_mod_bench {

constexpr int kRows = 500, kAttrs = 200, kBlocks = 50;

// revision: every tenth row's title and ban mark differ between revisions 0 and 1.
zk::Json pageValue(int revision) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < kRows; ++i) {
        const bool changed = revision % 2 == 1 && i % 10 == 0;
        items.push_back(zk::Json{{"merchantid", "1001"}, {"productid", std::to_string(100000 + i)},
                                 {"merchant_name", "Kopi Kampung"},
                                 {"title", (changed ? "Kopi beans (new) " : "Kopi beans ") + std::to_string(i)},
                                 {"state", 2}, {"audit", i % 3 == 0 ? 1 : 0}, {"ban", (i % 7 == 0) != changed ? 1 : 0}, {"hold", 0},
                                 {"official", i % 5 == 0}, {"update_ms", 1'700'000'000'000LL + i},
                                 {"audit_item", zk::Json{{"auditid", std::to_string(i)}, {"source", 1}, {"create_ms", 1}}}});
    }
    return zk::Json{{"items", items}, {"next", ""}};
}

// The server's answer to the list, sealed under the session key.
QByteArray sealedPage(int revision) {
    const zk::Json reply{{"state", 1}, {"key", "system.success"}, {"value", pageValue(revision)}};
    return zk::CryptoUtil::sealDataSync(zk::jsonBytes(reply), zk::bench::peerKey(), 1);
}

// The application, timing each event it hands out on the drawing thread while
// frames are given: each one is a frame (nested events are part of theirs).
class TimedApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        ++m_events;
        if (m_depth > 0 || !m_frames) return QApplication::notify(receiver, event);
        bool done = false;
        frame([&] { done = QApplication::notify(receiver, event); });
        return done;
    }
    // Each event from now on a frame of frames (none: untimed).
    void timeInto(zk::bench::FrameTimes* frames) { m_frames = frames; }
    // What f does as one frame, the events it sends part of it.
    template <class F>
    void frame(F&& f) {
        ++m_depth;
        if (m_frames) m_frames->begin();
        f();
        if (m_frames) m_frames->end();
        --m_depth;
    }
    // The events handed out on the drawing thread so far.
    quint64 events() const { return m_events; }

private:
    zk::bench::FrameTimes* m_frames = nullptr;
    int m_depth = 0;
    quint64 m_events = 0;
};

TimedApp* app() { return static_cast<TimedApp*>(QCoreApplication::instance()); }

// The peer answering every list with the page of the present revision, and the
// transport and client of a signed-in staff member.
struct Server {
    const QByteArray pages[2] = {sealedPage(0), sealedPage(1)};
    std::atomic<int> revision{0};
    zk::bench::PeerThread peer{[this](zk::peer::TestPeer& http) {
        http.on(QStringLiteral("/api/v1/admin/shop/product/list"),
                [this](const zk::peer::PeerRequest&) { return zk::peer::PeerReply::bytes(pages[revision.load() % 2]); });
    }};
    zk::bench::BenchSession session;
    zk::CryptoBodySealer sealer;
    zk::HttpProvider provider{zk::HttpProvider::Collaborators{&session, &sealer}};

    Server() { zk::Constants::overrideServer(peer.url()); }
    ~Server() { zk::Constants::overrideServer({}); }
    std::shared_ptr<zk::ShopProductAdminApi> api() { return std::make_shared<zk::ShopProductAdminApi>(&provider); }
};

// Whether the view's rows have their places, those in view made and laid out.
bool laidOut(QWidget* view) {
    const auto* column = view->findChild<zk::AppRowColumn*>(QStringLiteral("shopadm_rows"));
    if (!column || column->count() < zk::ShopProductModListView::kPlaceStep) return false;
    const auto* top = qobject_cast<const zk::AppLazyRow*>(column->rowAt(0));
    return top && top->made() && top->height() > 0;
}

// Turns the loop until done holds, then until a turn hands out no event: the
// work the answer posted runs, each event a frame of its own.
template <class Done>
void turnUntil(Done&& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (int turns = 0; turns < 100; ++turns) {
        const quint64 before = app()->events();
        QCoreApplication::processEvents();
        if (app()->events() == before) break;
    }
}

int madeRows(QWidget* view) {
    int made = 0;
    for (const zk::AppLazyRow* slot : view->findChildren<zk::AppLazyRow*>()) made += slot->made() ? 1 : 0;
    return made;
}

// The page opened as the app's route opens it: a new controller asking for
// the list and the view made over its busy state, shown and drawn (the tap's
// frame); then the answer read into rows and shown by the open view, its
// layout, paint and the work it posts, each event a frame.
void BM_ListPage(benchmark::State& state) {
    Server server;
    std::unique_ptr<zk::ShopProductModListController> controller;
    std::unique_ptr<zk::ShopProductModListView> view;
    const auto open = [&] {
        zk::ShopProductModListDeps deps;
        deps.api = server.api();
        controller = std::make_unique<zk::ShopProductModListController>(std::move(deps));
        controller->onInit();
        view = std::make_unique<zk::ShopProductModListView>(controller.get(), zk::ShopMediaPorts{});
        view->resize(420, 800);
        view->show();
    };
    // The rest of the first step comes a refresh after the first rows.
    const auto shown = [&] { return controller->failed() || (controller->loaded() && laidOut(view.get())); };
    const auto close = [&] {
        view.reset();
        controller->onClose();
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Fonts and styles are first used untimed.
    open();
    turnUntil(shown);
    close();
    int made = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the page opened
        app()->timeInto(&frames);
        app()->frame(open);
        turnUntil(shown);
        app()->timeInto(nullptr);
        state.PauseTiming();
        const bool failed = controller->failed();
        const int rows = int(controller->rows().size());
        made = madeRows(view.get());
        const bool placed = laidOut(view.get());
        close();
        state.ResumeTiming();
        if (failed || rows != kRows || !placed) {
            state.SkipWithError("rows missing or not laid out");
            break;
        }
    }
    state.counters["rows_made"] = made;
}
BENCHMARK(BM_ListPage)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The shown page reloaded (a reset, as after a ban or a search), every tenth
// row changed: read, and the changed rows made again in place in the frame the
// answer comes in; the layout and the work that frame posts follow.
void BM_ListReload(benchmark::State& state) {
    Server server;
    zk::ShopProductModListDeps deps;
    deps.api = server.api();
    zk::ShopProductModListController controller(std::move(deps));
    controller.onInit();
    turnUntil([&] { return controller.loaded() || controller.failed(); });
    zk::ShopProductModListView view(&controller, {});
    view.resize(420, 800);
    view.show();
    turnUntil([] { return true; });
    QWidget* kept = view.findChild<QWidget*>(QStringLiteral("shopadm_row_100001"));
    bool waiting = false;
    QObject probe;
    controller.shown().changes(&probe, [&](const int&) {
        if (waiting && !controller.busy()) waiting = false;
    });
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        ++server.revision;
        waiting = true;
        frames.awaitInput();  // the reload asked for
        app()->timeInto(&frames);
        app()->frame([&] { controller.launch(controller.load(true)); });
        turnUntil([&] { return !waiting; });
        app()->timeInto(nullptr);
        state.PauseTiming();
        const int rows = int(controller.rows().size());
        const bool shown = laidOut(&view);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (controller.failed() || rows != kRows || !shown) {
            state.SkipWithError("rows missing or not laid out");
            break;
        }
    }
    if (!kept || view.findChild<QWidget*>(QStringLiteral("shopadm_row_100001")) != kept) state.SkipWithError("an unchanged row was made again");
    state.counters["rows_made"] = madeRows(&view);
    controller.onClose();
}
BENCHMARK(BM_ListReload)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

zk::AdminProductDetail revision(int rev) {
    zk::Json attrs = zk::Json::array(), desc = zk::Json::array(), media = zk::Json::array();
    for (int i = 0; i < kAttrs; ++i)
        attrs.push_back(zk::Json{{"key", "k" + std::to_string(i)}, {"label", "Attribute " + std::to_string(i)},
                                 {"value", std::to_string(i * rev)}, {"unit", i % 2 ? "cm" : ""}});
    for (int i = 0; i < kBlocks; ++i)
        desc.push_back(i % 5 == 0 ? zk::Json{{"t", "img"}, {"k", "d/" + std::to_string(i)}}
                                  : zk::Json{{"t", "p"}, {"text", "Paragraph " + std::to_string(i) + " of revision " + std::to_string(rev)}});
    for (int i = 0; i < 9; ++i) media.push_back(zk::Json{{"k", "m/" + std::to_string(i)}});
    return zk::AdminProductDetail(zk::Json{{"rev", rev}, {"title", "Kopi " + std::to_string(rev)}, {"subtitle", "Hot"},
                                           {"skus", zk::Json::array({zk::Json::object(), zk::Json::object()})},
                                           {"price_range", zk::Json{{"currency", "MYR"}, {"min", "450"}, {"max", "600"}}},
                                           {"attrs", attrs}, {"desc", desc}, {"media", media}});
}

void BM_Compare(benchmark::State& state) {
    const zk::AdminProductDetail submitted = revision(2), live = revision(1);
    for (auto _ : state) {
        const QList<zk::ShopReviewDiff> diffs = zk::shopReviewDiffs(submitted, &live);
        benchmark::DoNotOptimize(diffs.size());
        benchmark::DoNotOptimize(zk::shopReviewMediaChanged(submitted, &live));
    }
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace shop_product_mod_bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shop_product_mod_bench::TimedApp app(argc, argv);
    std::printf("goals: each frame of a 500-row page asked, read and laid out within 16 ms, and of its reload with 50 rows "
                "changed within 16 ms (the worst, by the wall clock); two revisions compared within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        for (const char* name : {"BM_ListPage", "BM_ListReload"}) reporter.frames(name, name, 16);
        const auto cmp = reporter.cpu().find("BM_Compare");
        if (cmp != reporter.cpu().end())
            std::printf("  %-20s %8.3f us (goal <= 1000 us)  %s\n", "BM_Compare", cmp->second, cmp->second <= 1000 ? "met" : "MISSED");
    });
}
