// The conversation list for one push: the engine's new order (one conversation
// lifted to the top) through the page's filter, its rows and the list model's
// diff, which moves one row.
// - The model alone: at 5,000 conversations within 2x of the same at 100 per
//   row moved (the walk is linear, the move is one).
// - The page as it shows it: the list page with its row delegate laid out at
//   a phone-like size, the push, the view's layout and one frame of the list
//   drawn. Goal: at 5,000 within 2x of the same at 100; 100,000 for
//   information, and a plain list view of rows of their own heights (what the
//   page showed before) beside it as the anchor. The frame (the eleven rows
//   in view painted) is most of a push's cost, so the same without the frame
//   is printed too: the view's own share, what grew with the list.
// - The engine's sync as the app runs it: ImService's syncConversations over
//   its store on a database file, the listing from the test peer on a thread
//   of its own, the page over the service's list: ten conversations spread
//   over the list come with newer messages, the page's rows move and one
//   frame is drawn. Goals at 100 / 1,000 / 5,000 held: 5,000 within 2x of 100
//   (the drawing thread's CPU, medians), and the longest stretch the drawing
//   thread is busy in a sync, of all repetitions, by the wall clock <= 16 ms:
//   the sync's first steps, each turn of the event loop that handles its
//   replies and the store's answers (the disk's waits inside one included),
//   or the page's frame after it. The user sees each of them stall on its
//   own; between them the thread is free to draw.
// - The same over a store that differs from the list (it lost the oldest
//   conversation and holds one the list lacks): the same goals.
// - A whole list the engine copy is given (a reload from the store): diffed by
//   key against the list held and written as its edits; and, as the engine
//   did before, ordered and compared by the page in full. For information.
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/session_gateway.h"
#include "crypto/crypto_body_sealer.h"
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "models/chat/im/conv_index.h"
#include "models/chat/im/conv_order.h"
#include "peer/im_http_peer.h"
#include "peer/test_peer.h"
#include "platform/db/sqlite_local_database.h"
#include "await.h"
#include "bench_peer.h"
#include "ratio_reporter.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_service.h"
#include "services/chat/im/im_store.h"
#include "services/chat/im/ui/conv_tile.h"
#include "services/chat/im/ui/im_avatar.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QListView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

QList<zk::Conversation> conversations(int n) {
    QList<zk::Conversation> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        zk::Conversation c;
        c.id = QString::number(100000 + i);
        c.name = QStringLiteral("Chat %1").arg(i);
        c.preview = QStringLiteral("last words %1").arg(i);
        c.lastmsgtime = QStringLiteral("2026-12-18 08:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
        out << c;
    }
    return out;
}

struct Page {
    zk::Rx<zk::ConvList> list;
    std::unique_ptr<zk::ChatListController> controller;
    int moves = 0;

    explicit Page(int n) {
        list.set(conversations(n));
        zk::ChatListDeps deps;
        deps.conversations = &list;
        deps.friendRemark = [](const QString&) { return QString(); };
        controller = std::make_unique<zk::ChatListController>(deps);
        controller->onInit();
        QObject::connect(&controller->listModel(), &QAbstractItemModel::rowsMoved, [this] { ++moves; });
    }
};

// A push from a conversation half-way down the list lifts it to the top.
void BM_PushReorders(benchmark::State& state) {
    Page page(int(state.range(0)));
    const int from = int(state.range(0)) / 2;
    for (auto _ : state) {
        zk::ConvList next = page.list.get();
        zk::Conversation c = next.at(from);
        c.unread += 1;
        next.replace(from, c);
        next.items().move(from, 0);
        page.list.set(std::move(next));
    }
    state.counters["moves/push"] = double(page.moves) / double(state.iterations());
}
BENCHMARK(BM_PushReorders)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The engine's side of a push, as ImService writes it: the list edited in
// place and the edit naming the one conversation that changed.
struct ConvEngine {
    zk::Rx<zk::ConvList> list;
    zk::ConvListEdit edit;
    zk::ConvIndex index;
    quint64 serial = 0;
    ConvEngine() = default;
    explicit ConvEngine(int n) { set(conversations(n)); }
    void set(zk::ConvList all) {
        index.rebuild(all);
        edit = zk::ConvListEdit{zk::ConvListEdit::Kind::unknown, -1, -1, ++serial, {}};
        list.set(std::move(all));
    }
    void replace(qsizetype at, const zk::Conversation& c) {
        list.update([&](zk::ConvList& l) {
            const qsizetype to = zk::ConvOrder::replaceIn(l, at, c);
            index.noteReplaced(l, to);
            edit = zk::ConvListEdit{zk::ConvListEdit::Kind::replace, at, to, ++serial, {}};
        });
    }
    // A sync's merge, as ImService writes it.
    void merge(const QList<zk::Conversation>& changed) {
        list.update([&](zk::ConvList& l) {
            edit = zk::ConvListEdit{zk::ConvListEdit::Kind::steps, -1, -1, ++serial, index.merge(l, changed)};
        });
    }
    // A sync's or a reload's edits, as ImService writes them.
    void write(const zk::ConvDiff& diff) {
        list.update([&](zk::ConvList& l) {
            edit = zk::ConvListEdit{zk::ConvListEdit::Kind::steps, -1, -1, ++serial, index.apply(l, diff)};
        });
    }
    // A whole list held up against the one held, as ImService sets one.
    void setAll(const QList<zk::Conversation>& all) {
        const std::optional<zk::ConvDiff> diff = index.diff(list.get(), all);
        if (!diff) return set(zk::ConvOrder::sorted(zk::ConvList(all)));
        write(*diff);
    }
};

// The page's controller over a list and its edits, shown by the page itself
// (plain: by a plain list view of rows of their own heights instead, with the
// page's delegate).
struct PageView {
    std::unique_ptr<zk::ChatListController> controller;
    std::unique_ptr<zk::ChatListView> page;
    std::unique_ptr<QListView> plain;
    zk::ImAvatarImages images{zk::ImAvatarPorts{}};
    std::unique_ptr<zk::ConvTileDelegate> delegate;
    QAbstractItemView* view = nullptr;
    QImage image;

    PageView(const zk::Rx<zk::ConvList>& list, std::function<zk::ConvListEdit()> edit, bool plainView) {
        zk::ChatListDeps deps;
        deps.conversations = &list;
        deps.conversationsEdit = std::move(edit);
        deps.friendRemark = [](const QString&) { return QString(); };
        controller = std::make_unique<zk::ChatListController>(deps);
        controller->onInit();
        if (plainView) {
            delegate = std::make_unique<zk::ConvTileDelegate>(&images, [] { return zk::TimeBasis::system(); });
            plain = std::make_unique<QListView>();
            plain->setItemDelegate(delegate.get());
            plain->setModel(&controller->listModel());
            plain->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            plain->setUniformItemSizes(false);
            plain->resize(420, 760);
            view = plain.get();
        } else {
            zk::ChatListViewParts parts;
            parts.delegate = new zk::ConvTileDelegate(&images, [] { return zk::TimeBasis::system(); });
            page = std::make_unique<zk::ChatListView>(*controller, std::move(parts));
            page->resize(420, 800);
            page->ensurePolished();
            page->layout()->activate();
            view = page->list();
        }
        view->doItemsLayout();
        frame();
    }
    ~PageView() {
        page.reset();
        plain.reset();
    }
    // What the event loop does before the next frame (the queued slots, a
    // delayed layout), then the list's frame.
    void frame(bool draw = true) {
        QCoreApplication::sendPostedEvents();
        view->doItemsLayout();
        if (!draw) return;
        if (image.size() != view->viewport()->size())
            image = QImage(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view->viewport()->render(&image);
    }
};

// The bench's engine copy under the page.
struct ShownPage {
    ConvEngine engine;
    PageView shown;
    zk::ChatListController* controller;
    QAbstractItemView* view;

    ShownPage(int n, bool plainView)
        : engine(n), shown(engine.list, [this] { return engine.edit; }, plainView), controller(shown.controller.get()),
          view(shown.view) {}
    void frame(bool draw = true) { shown.frame(draw); }
};

void pushOnPage(benchmark::State& state, bool plainView, bool draw = true) {
    ShownPage shown(int(state.range(0)), plainView);
    auto* rows = qobject_cast<zk::RowListView*>(shown.view);
    const qint64 measuredBefore = rows ? rows->measures() : 0;
    int moves = 0;
    QObject::connect(&shown.controller->listModel(), &QAbstractItemModel::rowsMoved, [&moves] { ++moves; });
    const qsizetype from = state.range(0) / 2;
    qint64 tick = 0;
    for (auto _ : state) {
        // The conversation in the middle gets a message and goes to the top.
        zk::Conversation c = shown.engine.list.get().at(from);
        c.unread += 1;
        c.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
        shown.engine.replace(from, c);
        shown.frame(draw);
    }
    state.counters["moves/push"] = double(moves) / double(state.iterations());
    if (rows) state.counters["measures/push"] = double(rows->measures() - measuredBefore) / double(state.iterations());
}

void BM_PushOnPage(benchmark::State& state) { pushOnPage(state, false); }
BENCHMARK(BM_PushOnPage)->Arg(100)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PushOnPlainListView(benchmark::State& state) { pushOnPage(state, true); }
BENCHMARK(BM_PushOnPlainListView)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same without the frame: the push, the queued slots and the view's layout.
void BM_PushOnPageNoFrame(benchmark::State& state) { pushOnPage(state, false, false); }
BENCHMARK(BM_PushOnPageNoFrame)->Arg(100)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
void BM_PushOnPlainListViewNoFrame(benchmark::State& state) { pushOnPage(state, true, false); }
BENCHMARK(BM_PushOnPlainListViewNoFrame)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// --- The engine's own sync: ImService over its store on a database file,
// the listing from the test peer on a thread of its own (as the server would
// be, so its work is not the drawing thread's), the page over the service's
// list. Each sync: ten conversations spread over the list come with a newer
// message; storeDiffers: besides, the store lost the oldest conversation and
// holds one the list lacks, both written behind the list's back.

// The application, timing the turns of its event loop: within a wait for a
// reply (the await's loop), the drawing thread is busy only while it handles
// events. A turn (one pass of the dispatcher, the events it hands out) is
// what the user sees stall; between turns the thread is free to draw.
class BenchApp : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0 || !m_counting) return finish(QApplication::notify(receiver, event));
        QElapsedTimer handled;
        handled.start();
        const double cpu0 = zk::bench::FrameTimes::threadCpuMs();
        const bool done = QApplication::notify(receiver, event);
        m_turnNs += handled.nsecsElapsed();
        m_turnCpuMs += zk::bench::FrameTimes::threadCpuMs() - cpu0;
        return finish(done);
    }
    // Runs task to its end: each turn that handled an event goes to turns,
    // and its wall time to busyNs.
    template <typename T>
    void await(QCoro::Task<T> task, zk::bench::FrameTimes& turns, qint64& busyNs) {
        QObject context;
        const auto turned = [&] { endTurn(turns, busyNs); };
        // Every pass of the dispatcher begins with one of the two and ends before the next.
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &context, turned);
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &context, turned);
        m_counting = true;
        const auto stop = qScopeGuard([&] { m_counting = false; });
        zk::bench::await(std::move(task));
        endTurn(turns, busyNs);
    }

private:
    bool finish(bool done) {
        --m_depth;
        return done;
    }
    void endTurn(zk::bench::FrameTimes& turns, qint64& busyNs) {
        if (m_turnNs > 0) {
            turns.add(double(m_turnNs) * 1e-6, m_turnCpuMs);
            busyNs += m_turnNs;
        }
        m_turnNs = 0;
        m_turnCpuMs = 0;
    }
    int m_depth = 0;
    bool m_counting = false;
    qint64 m_turnNs = 0;
    double m_turnCpuMs = 0;
};

zk::Json serverRow(const zk::Conversation& c) {
    return zk::Json{{"convtype", c.convtype}, {"id", zk::toStd(c.id)}, {"name", zk::toStd(c.name)},
                {"seq", c.seq}, {"readseq", c.readSeq}, {"unread", c.unread},
                {"lastmsgid", zk::toStd(c.lastmsgid)}, {"lastmsgtime", zk::toStd(c.lastmsgtime)},
                {"preview", zk::toStd(c.preview)}};
}

struct ServiceSync {
    QTemporaryDir dir;
    // The peer's conversations, installed on its thread; it outlives the peer.
    zk::peer::ImHttpPeer im;
    zk::bench::PeerThread peer{[this](zk::peer::TestPeer& http) {
        im.install(http);
        zk::peer::PeerSession s;
        s.token = zk::bench::peerToken();
        s.key = zk::bench::peerKey();
        s.sn = QStringLiteral("1001");
        http.sessions().record(s);
    }};
    zk::bench::BenchSession session;
    zk::CryptoBodySealer sealer;
    std::unique_ptr<zk::SqliteLocalDatabase> db;
    std::unique_ptr<zk::ImStore> store;
    std::unique_ptr<zk::HttpProvider> provider;
    std::unique_ptr<zk::ImRepository> repo;
    std::unique_ptr<zk::ImService> service;
    std::unique_ptr<PageView> page;

    explicit ServiceSync(int n) {
        zk::Constants::overrideServer(peer.url());
        db = std::make_unique<zk::SqliteLocalDatabase>(dir.path());
        db->initDb();
        zk::ImStoreDeps storeDeps;
        storeDeps.database = [this] { return db.get(); };
        storeDeps.signedInSn = [] { return QStringLiteral("1001"); };
        storeDeps.log = [](const QString&) {};
        store = std::make_unique<zk::ImStore>(storeDeps);
        provider = std::make_unique<zk::HttpProvider>(zk::HttpProvider::Collaborators{&session, &sealer});
        repo = std::make_unique<zk::ImRepository>(provider.get());
        zk::ImServiceDeps deps;
        deps.repo = repo.get();
        deps.store = store.get();
        deps.mySn = [] { return QStringLiteral("1001"); };
        deps.token = [] { return QStringLiteral("tok-a"); };
        deps.sessionEpoch = [] { return quint64(1); };
        deps.log = [](const QString&) {};
        service = std::make_unique<zk::ImService>(std::move(deps));
        service->init();
        // The whole list in one first sync, as after a sign-in.
        QList<zk::Json> rows;
        for (const zk::Conversation& c : conversations(n)) rows << serverRow(c);
        peer.run([&] {
            im.pageSize = n + 100;
            im.putConversations(QStringLiteral("1001"), rows);
        });
        zk::bench::await(service->syncConversations());
        peer.run([&] { im.pageSize = 20; });
        page = std::make_unique<PageView>(service->conversations(), [this] { return service->conversationsEdit(); }, false);
    }
    ~ServiceSync() {
        page.reset();
        service.reset();
        zk::Constants::overrideServer({});
    }
};

void syncRuns(benchmark::State& state, bool storeDiffers) {
    const qsizetype n = state.range(0);
    ServiceSync f{int(n)};
    if (f.service->conversations().get().size() != n) {
        state.SkipWithError("the first sync did not list every conversation");
        return;
    }
    qint64 removed = 0;
    QObject::connect(&f.page->controller->listModel(), &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });
    qint64 tick = 0;
    int fresh = 0;
    zk::bench::FrameTimes syncs(state);  // each turn of each sync, and the page's frame after it
    int synced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<zk::Json> rows;
        const zk::ConvList& all = f.service->conversations().get();
        for (qsizetype k = 0; k < 10; ++k) {
            zk::Conversation c = all.at(n / 10 * k + n / 20);
            c.unread += 1;
            c.seq += 1;
            c.lastmsgid = QString::number(9'000'000 + ++tick);
            c.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(tick, 9, 10, QLatin1Char('0'));
            c.preview = QStringLiteral("newer words %1").arg(tick);
            rows << serverRow(c);
        }
        f.peer.run([&] { f.im.putConversations(QStringLiteral("1001"), rows); });
        if (storeDiffers) {
            zk::Conversation added = conversations(1).first();
            added.id = QStringLiteral("new%1").arg(++fresh);
            added.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
            zk::bench::await(f.store->removeConv(all.last().key()));
            zk::bench::await(f.store->putConvs({added}));
        }
        state.ResumeTiming();
        // The sync's first steps run at once, in the turn that starts it (in
        // the app, a push's or a timer's): one frame. The rest runs as its
        // replies come, each turn one frame; then the page's frame: the
        // queued slots, its layout and paint.
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = zk::bench::FrameTimes::threadCpuMs();
        QCoro::Task<> sync = f.service->syncConversations();
        syncs.add(double(wall.nsecsElapsed()) * 1e-6, zk::bench::FrameTimes::threadCpuMs() - cpu0);
        qint64 busyNs = wall.nsecsElapsed();
        static_cast<BenchApp*>(QCoreApplication::instance())->await(std::move(sync), syncs, busyNs);
        wall.restart();
        syncs.time([&] { f.page->frame(); });
        busyNs += wall.nsecsElapsed();
        state.SetIterationTime(double(busyNs) * 1e-9);
        ++synced;
    }
    state.counters["frames/sync"] = synced ? double(syncs.count()) / synced : 0;
    if (storeDiffers && removed == 0) state.SkipWithError("no row removed");
    if (f.service->conversations().get().size() != n) state.SkipWithError("the list lost or gained conversations");
}

void serviceSync(benchmark::State& state, bool storeDiffers) {
    try {
        syncRuns(state, storeDiffers);
    } catch (const std::exception& e) {
        // A store write or a reply that failed (a full disk, say) ends the run with its error.
        state.SkipWithError((std::string("a sync failed: ") + e.what()).c_str());
    }
}

void BM_ServiceSyncOnPage(benchmark::State& state) { serviceSync(state, false); }
BENCHMARK(BM_ServiceSyncOnPage)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ServiceSyncStoreDiffers(benchmark::State& state) { serviceSync(state, true); }
BENCHMARK(BM_ServiceSyncStoreDiffers)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Arg(1000)->Arg(5000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten conversations spread over the list get newer messages, the oldest is
// gone and a new one come, in a whole list the engine copy is given (a
// reload from the store): diffed by key against the list held and written as
// its edits, or, as the engine did before, ordered and compared in full.
void reloadOnPage(benchmark::State& state, bool compared) {
    ShownPage shown(int(state.range(0)), false);
    const qsizetype n = state.range(0);
    qint64 tick = 0;
    int fresh = 0;
    qint64 removed = 0;
    QObject::connect(&shown.controller->listModel(), &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });
    for (auto _ : state) {
        // The store's whole list, in the store's order (not timed).
        state.PauseTiming();
        const zk::ConvList& all = shown.engine.list.get();
        QList<zk::Conversation> next = all.toList();
        for (qsizetype k = 0; k < 10; ++k) {
            zk::Conversation& c = next[n / 10 * k + n / 20];
            c.unread += 1;
            c.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
        }
        next.removeLast();
        zk::Conversation added = conversations(1).first();
        added.id = QStringLiteral("new%1").arg(++fresh);
        added.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
        next.prepend(added);
        std::reverse(next.begin(), next.end());
        state.ResumeTiming();
        if (compared)
            shown.engine.set(zk::ConvOrder::sorted(zk::ConvList(next)));
        else
            shown.engine.setAll(next);
        shown.frame();
    }
    if (removed == 0) state.SkipWithError("no row removed");
}

void BM_ReloadOnPage(benchmark::State& state) { reloadOnPage(state, false); }
BENCHMARK(BM_ReloadOnPage)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReloadOnPageCompared(benchmark::State& state) { reloadOnPage(state, true); }
BENCHMARK(BM_ReloadOnPageCompared)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    BenchApp app(argc, argv);
    std::printf("goals: a push reorders a 5,000-conversation list by one row move, per push within 2x of the "
                "per-row cost at 100 (the walk is linear), moves/push = 1; the same on the page with its view laid "
                "out and one frame drawn, 5,000 within 2x of 100 (anchor: a plain list view of rows of their own "
                "heights); the service's sync of ten conversations with its store and the page, 5,000 within 2x of "
                "100 (CPU), and the longest turn of the drawing thread in a sync (or the page's frame after it) <= 16 ms; "
                "the same over a store that lost a conversation and gained one, the same goals\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("push, model, full compare, 5,000 vs 100", "BM_PushReorders/5000", "BM_PushReorders/100", 0);
        reporter.ratio("push on the page, 5,000 vs 100", "BM_PushOnPage/5000", "BM_PushOnPage/100", 2.0);
        reporter.ratio("push on the page, 100,000 vs 100", "BM_PushOnPage/100000", "BM_PushOnPage/100", 0);
        reporter.ratio("plain list view, 5,000 vs 100", "BM_PushOnPlainListView/5000", "BM_PushOnPlainListView/100", 0);
        reporter.ratio("page vs plain list view, 5,000", "BM_PushOnPage/5000", "BM_PushOnPlainListView/5000", 0);
        std::printf("  without the frame:\n");
        reporter.ratio("push on the page, 5,000 vs 100", "BM_PushOnPageNoFrame/5000", "BM_PushOnPageNoFrame/100", 2.0);
        reporter.ratio("push on the page, 100,000 vs 100", "BM_PushOnPageNoFrame/100000", "BM_PushOnPageNoFrame/100", 0);
        reporter.ratio("plain list view, 5,000 vs 100", "BM_PushOnPlainListViewNoFrame/5000",
                       "BM_PushOnPlainListViewNoFrame/100", 0);
        std::printf("  the service's sync of ten conversations, its store and the page:\n");
        reporter.ratio("service sync, 1,000 vs 100", "BM_ServiceSyncOnPage/1000",
                       "BM_ServiceSyncOnPage/100", 0);
        reporter.ratio("service sync, 5,000 vs 100", "BM_ServiceSyncOnPage/5000",
                       "BM_ServiceSyncOnPage/100", 2.0);
        reporter.ratio("store differs, 5,000 vs 100", "BM_ServiceSyncStoreDiffers/5000",
                       "BM_ServiceSyncStoreDiffers/100", 2.0);
        for (const char* size : {"100", "1000", "5000"}) {
            const std::string at = std::string("/") + size;
            reporter.frames(std::string("a sync's longest turn, ") + size, "BM_ServiceSyncOnPage" + at, 16);
            reporter.frames(std::string("the same, store differs, ") + size, "BM_ServiceSyncStoreDiffers" + at, 16);
        }
        reporter.ratio("a reload's whole list diffed, 5,000 vs 100", "BM_ReloadOnPage/5000", "BM_ReloadOnPage/100", 0);
        reporter.ratio("the same compared in full, 5,000 vs 100", "BM_ReloadOnPageCompared/5000",
                       "BM_ReloadOnPageCompared/100", 0);
        const auto& cpu = reporter.cpu();
        for (const char* name : {"BM_PushOnPage/100", "BM_PushOnPage/5000", "BM_PushOnPage/100000", "BM_PushOnPageNoFrame/100",
                                 "BM_PushOnPageNoFrame/5000", "BM_PushOnPageNoFrame/100000", "BM_PushOnPlainListView/5000",
                                 "BM_PushOnPlainListViewNoFrame/100", "BM_PushOnPlainListViewNoFrame/5000", "BM_ReloadOnPage/100",
                                 "BM_ReloadOnPage/5000", "BM_ReloadOnPageCompared/100", "BM_ReloadOnPageCompared/5000"})
            if (const auto at = cpu.find(name); at != cpu.end())
                std::printf("  %-36s %8.1f us per push\n", name, at->second);
    });
}
