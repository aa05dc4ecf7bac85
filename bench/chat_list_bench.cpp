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
// - A sync's merge on the page: ten conversations spread over the list come
//   with newer messages, written in as the engine writes a sync (each one
//   re-placed, the edit naming the steps), the page's rows moved and one
//   frame drawn. Goal: at 5,000 within 2x of the same at 100.
// - A sync over a store that differs from the list (it lost a conversation
//   the list holds): the same ten newer, the oldest gone and a new one, as
//   the engine writes that sync (its edits: the one taken out, the others
//   merged), the page's rows edited and one frame drawn. Goal: at 5,000
//   within 2x of the same at 100.
// - The same changes in a whole list the engine is given (a reload from the
//   store): diffed by key against the list held and written as its edits;
//   and, as the engine did before, ordered and compared by the page in full.
//   For information.
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "models/chat/im/conv_index.h"
#include "models/chat/im/conv_order.h"
#include "ratio_reporter.h"
#include "services/chat/im/ui/conv_tile.h"
#include "services/chat/im/ui/im_avatar.h"
#include "widgets/ui/row_list_view.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QListView>

#include <algorithm>
#include <memory>
#include <optional>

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

// The page's controller over the engine's list, shown by the page itself
// (plain: by a plain list view of rows of their own heights instead, with the
// page's delegate).
struct ShownPage {
    ConvEngine engine;
    std::unique_ptr<zk::ChatListController> controller;
    std::unique_ptr<zk::ChatListView> page;
    std::unique_ptr<QListView> plain;
    zk::ImAvatarImages images{zk::ImAvatarPorts{}};
    std::unique_ptr<zk::ConvTileDelegate> delegate;
    QAbstractItemView* view = nullptr;
    QImage image;

    ShownPage(int n, bool plainView) {
        engine.set(conversations(n));
        zk::ChatListDeps deps;
        deps.conversations = &engine.list;
        deps.conversationsEdit = [this] { return engine.edit; };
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
    ~ShownPage() {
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

enum class Sync { merge, storeDiffers, reload, reloadCompared };

// Ten conversations spread over the list get newer messages in one sync: as
// the steps it took (merge); with the oldest gone and a new one come, as the
// edits a sync makes of them; or in a whole list (a reload) diffed by the
// engine or, as before, ordered and compared in full.
void syncOnPage(benchmark::State& state, Sync how) {
    ShownPage shown(int(state.range(0)), false);
    const qsizetype n = state.range(0);
    qint64 tick = 0;
    int fresh = 0;
    qint64 removed = 0;
    QObject::connect(&shown.controller->listModel(), &QAbstractItemModel::rowsRemoved, [&removed] { ++removed; });
    for (auto _ : state) {
        QList<zk::Conversation> changed;
        const zk::ConvList& all = shown.engine.list.get();
        for (qsizetype k = 0; k < 10; ++k) {
            zk::Conversation c = all.at(n / 10 * k + n / 20);
            c.unread += 1;
            c.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
            changed << c;
        }
        if (how == Sync::merge) {
            shown.engine.merge(changed);
        } else {
            // The store's whole list as its merge hands it, in the store's order (not timed).
            state.PauseTiming();
            QList<zk::Conversation> next = all.toList();
            for (const zk::Conversation& c : changed)
                for (zk::Conversation& e : next)
                    if (e.id == c.id) e = c;
            next.removeLast();
            zk::Conversation added = conversations(1).first();
            added.id = QStringLiteral("new%1").arg(++fresh);
            added.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
            next.prepend(added);
            std::reverse(next.begin(), next.end());
            zk::ConvDiff diff{{all.last().key()}, changed + QList<zk::Conversation>{added}};
            state.ResumeTiming();
            if (how == Sync::storeDiffers)
                shown.engine.write(diff);
            else if (how == Sync::reload)
                shown.engine.setAll(next);
            else
                shown.engine.set(zk::ConvOrder::sorted(zk::ConvList(next)));
        }
        shown.frame();
    }
    if (how != Sync::merge && removed == 0) state.SkipWithError("no row removed");
}

void BM_SyncOnPage(benchmark::State& state) { syncOnPage(state, Sync::merge); }
BENCHMARK(BM_SyncOnPage)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SyncOnPageStoreDiffers(benchmark::State& state) { syncOnPage(state, Sync::storeDiffers); }
BENCHMARK(BM_SyncOnPageStoreDiffers)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReloadOnPage(benchmark::State& state) { syncOnPage(state, Sync::reload); }
BENCHMARK(BM_ReloadOnPage)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReloadOnPageCompared(benchmark::State& state) { syncOnPage(state, Sync::reloadCompared); }
BENCHMARK(BM_ReloadOnPageCompared)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: a push reorders a 5,000-conversation list by one row move, per push within 2x of the "
                "per-row cost at 100 (the walk is linear), moves/push = 1; the same on the page with its view laid "
                "out and one frame drawn, 5,000 within 2x of 100 (anchor: a plain list view of rows of their own "
                "heights); a sync's merge of ten conversations on the page, 5,000 within 2x of 100, and the same over a "
                "store that lost a conversation, 5,000 within 2x of 100\n");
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
        std::printf("  a sync's merge of ten conversations:\n");
        reporter.ratio("sync on the page, 5,000 vs 100", "BM_SyncOnPage/5000", "BM_SyncOnPage/100", 2.0);
        reporter.ratio("store differs (one gone), 5,000 vs 100", "BM_SyncOnPageStoreDiffers/5000",
                       "BM_SyncOnPageStoreDiffers/100", 2.0);
        reporter.ratio("a reload's whole list diffed, 5,000 vs 100", "BM_ReloadOnPage/5000", "BM_ReloadOnPage/100", 0);
        reporter.ratio("the same compared in full, 5,000 vs 100", "BM_ReloadOnPageCompared/5000",
                       "BM_ReloadOnPageCompared/100", 0);
        const auto& cpu = reporter.cpu();
        for (const char* name : {"BM_PushOnPage/100", "BM_PushOnPage/5000", "BM_PushOnPage/100000", "BM_PushOnPageNoFrame/100",
                                 "BM_PushOnPageNoFrame/5000", "BM_PushOnPageNoFrame/100000", "BM_PushOnPlainListView/5000",
                                 "BM_PushOnPlainListViewNoFrame/100", "BM_PushOnPlainListViewNoFrame/5000", "BM_SyncOnPage/100",
                                 "BM_SyncOnPage/5000", "BM_SyncOnPageStoreDiffers/100", "BM_SyncOnPageStoreDiffers/5000",
                                 "BM_ReloadOnPage/100", "BM_ReloadOnPage/5000", "BM_ReloadOnPageCompared/100",
                                 "BM_ReloadOnPageCompared/5000"})
            if (const auto at = cpu.find(name); at != cpu.end())
                std::printf("  %-36s %8.1f us per push\n", name, at->second);
    });
}
