// The chat room's message list as the page drives it: a list model over the
// room's messages shown by the room's list view with its delegate.
// - An append (a pending bubble) and its ack at 10,000 messages, against the
//   same at 100: goal within 2x (each write names its one row, as the room's
//   controller notes it, and the view measures only that row and the one
//   below).
// - A 50-message older page put on top at 10,000 messages with the view's
//   layout and one frame of the viewport: goal within 16 ms by the wall clock,
//   the worst of all repetitions.
// - The room's own paths for the engine's events, as the timeline follows
//   them and the page's model and view take its writes: an own message
//   echoed while its local copy is pending (the copy goes, the server's copy
//   comes), and a read receipt and a delivery receipt for the newest own
//   message. Goal: each at 10,000 within 2x of the same at 100.
// - A push that lifts one conversation of 5,000 to the top of the
//   conversation list: one row move, within 2x of the same at 100; and the
//   same beside archived conversations (a filtered list), for information.
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/room/chat_room_timeline.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/ui/message_delegate.h"
#include "features/chat/room/ui/message_list_model.h"
#include "widgets/ui/row_list_view.h"
#include "models/chat/im/conv_order.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

zk::ChatMessage message(int seq, bool own) {
    zk::ChatMessage m;
    m.id = QString::number(1000000 + seq);
    m.seq = seq;
    m.convkey = QStringLiteral("1:42");
    m.fromsn = own ? QStringLiteral("me") : QStringLiteral("42");
    m.kind = zk::MsgKind::text;
    m.content = QStringLiteral("message %1 with a few words to measure and wrap").arg(seq);
    m.createtime = QStringLiteral("2026-12-18 08:%1:00").arg(seq % 60, 2, 10, QLatin1Char('0'));
    return m;
}

QList<zk::ChatMessage> range(int from, int to) {
    QList<zk::ChatMessage> out;
    out.reserve(to - from + 1);
    for (int i = from; i <= to; ++i) out << message(i, i % 3 == 0);
    return out;
}

// The room's list: model, delegate and view at a phone-like size.
struct Room {
    zk::MessageListModel model;
    zk::RowListView view;
    std::unique_ptr<zk::MessageDelegate> delegate;

    Room() {
        zk::MessageDelegateParts parts;
        parts.isOwn = [](const zk::ChatMessage& m) { return m.fromsn == QLatin1String("me"); };
        parts.bodyText = [](const zk::ChatMessage& m) { return m.content; };
        parts.quoteText = [](const zk::ChatMessage&) { return QString(); };
        parts.highlightId = [] { return QString(); };
        delegate = std::make_unique<zk::MessageDelegate>(model, parts);
        view.setItemDelegate(delegate.get());
        view.setModel(&model);
        view.resize(420, 760);
    }
    void frame() {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
    }
};

void BM_AppendAndAck(benchmark::State& state) {
    using K = zk::MessageListEdit::Kind;
    const int n = int(state.range(0));
    Room room;
    QList<zk::ChatMessage> list = range(1, n);
    quint64 serial = 1;
    room.model.setMessages(list, {K::unknown, 0, serial});
    room.view.doItemsLayout();
    int seq = n;
    const qint64 measuresBefore = room.view.measures();
    for (auto _ : state) {
        ++seq;
        zk::ChatMessage local = message(seq, true);
        local.id = QStringLiteral("local:%1").arg(seq);
        local.pending = true;
        list << local;
        room.model.setMessages(list, {K::append, list.size() - 1, ++serial});
        room.view.doItemsLayout();
        zk::ChatMessage acked = local;
        acked.id = QString::number(1000000 + seq);
        acked.pending = false;
        list.last() = acked;
        room.model.setMessages(list, {K::replace, list.size() - 1, ++serial});
        room.view.doItemsLayout();
        // Keeps the list at its size: the acked one goes again, which leaves
        // the room as it was (the oldest taking its place would cost the
        // untimed part of every iteration a walk of the whole list).
        state.PauseTiming();
        list.removeLast();
        room.model.setMessages(list, {K::remove, list.size(), ++serial});
        room.view.doItemsLayout();
        state.ResumeTiming();
    }
    state.counters["resets"] = room.model.resets();
    state.counters["measures/iter"] = double(room.view.measures() - measuresBefore) / double(state.iterations());
}
BENCHMARK(BM_AppendAndAck)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A room of n messages scrolled to its newest, built once and kept across
// iterations and repetitions. Each page put on top is one it never showed
// (ids and texts of its own, so nothing of it is measured yet, as in a room
// built anew), and taking that page out again, scrolled back to the bottom,
// leaves the room as it was built. The delegate keeps the measures of the
// pages gone; so that its caches stay near the size of a room built anew
// (they would grow their tables, or drop the text sizes at their bound,
// inside a timed frame), the room is built again every so many pages.
class OlderPageRoom {
public:
    static constexpr int kPage = 50;
    static constexpr int kPagesPerRoom = 80;

    explicit OlderPageRoom(int n) : m_list(range(kTop + 1, kTop + n)) { build(); }
    const QList<zk::ChatMessage>& list() const { return m_list; }
    Room& room() { return *m_room; }
    // The room as built, and the next page older than every message shown so
    // far, for the caller to put on top.
    QList<zk::ChatMessage> nextPage() {
        if (m_pages > 0 && m_pages % kPagesPerRoom == 0) {
            build();
        } else if (m_pages > 0) {
            m_room->model.setMessages(m_list);
            showNewest();
        }
        const int newest = kTop - kPage * m_pages++;
        return range(newest - kPage + 1, newest);
    }

private:
    static constexpr int kTop = 100000;
    void build() {
        m_room.reset();
        m_room = std::make_unique<Room>();
        m_room->model.setMessages(m_list);
        showNewest();
    }
    void showNewest() {
        m_room->view.doItemsLayout();
        m_room->view.scrollToBottom();
        m_room->frame();
    }
    QList<zk::ChatMessage> m_list;
    std::unique_ptr<Room> m_room;
    int m_pages = 0;
};

// Kept for the whole run; let go before the application.
std::map<int, std::unique_ptr<OlderPageRoom>>& olderPageRooms() {
    static std::map<int, std::unique_ptr<OlderPageRoom>> rooms;
    return rooms;
}

void BM_OlderPageAndFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    std::unique_ptr<OlderPageRoom>& kept = olderPageRooms()[n];
    if (!kept) kept = std::make_unique<OlderPageRoom>(n);
    OlderPageRoom& fixture = *kept;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        const QList<zk::ChatMessage> older = fixture.nextPage();
        Room& room = fixture.room();
        const QList<zk::ChatMessage>& list = fixture.list();
        frames.awaitInput();  // the user at the room's top
        state.ResumeTiming();
        // The page on top, the view laid out, kept in place, and one frame drawn.
        const zk::bench::FrameTimes::Frame timed(frames);
        QScrollBar* bar = room.view.verticalScrollBar();
        const int oldMax = bar->maximum();
        const int oldValue = bar->value();
        room.model.setMessages(older + list);
        room.view.doItemsLayout();
        bar->setValue(oldValue + (bar->maximum() - oldMax));
        room.frame();
    }
}
BENCHMARK(BM_OlderPageAndFrame)->Apply(zk::bench::worstOfRepetitions)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The room's timeline over an engine in memory, holding n messages (the own
// ones read and delivered, written as a merged page is), its writes taken by
// the page's model and view as the page takes them.
struct Timeline {
    zk::test::FakeRoomEngine engine;
    std::unique_ptr<zk::ChatRoomTimeline> timeline;
    Room room;
    QObject ctx;
    int seq = 0;

    explicit Timeline(int n) : seq(n) {
        QList<zk::ChatMessage> stored = range(1, n);
        for (zk::ChatMessage& m : stored)
            if (m.fromsn == QLatin1String("me")) m.readByPeer = m.deliveredToPeer = true;
        zk::ChatRoomScope scope;
        scope.engine = &engine;
        scope.convType = 1;
        scope.convId = QStringLiteral("42");
        scope.log = [](const QString&) {};
        timeline = std::make_unique<zk::ChatRoomTimeline>(scope, zk::ChatRoomTimelineDeps{});
        timeline->messages().subscribe(&ctx, [this](const QList<zk::ChatMessage>& list) {
            room.model.setMessages(list, timeline->lastEdit());
            room.view.doItemsLayout();
        });
        timeline->start();
        timeline->writeMessages(stored);
        room.view.scrollToBottom();
    }
    ~Timeline() { timeline->close(); }
    // The server's copy of the next own message.
    zk::ChatMessage next() {
        zk::ChatMessage m = message(++seq, true);
        m.fromsn = engine.me;
        return m;
    }
    // Keeps the list at its size: the newest goes again, which leaves the
    // room as it was before it came (its own ones read and delivered). The
    // oldest taking its place would cost every iteration's untimed part a
    // search of the whole list for its id and the view's heights summed anew.
    void dropNewest() { timeline->dropMessage(timeline->messages().get().last().id); }
    // The message the last iteration left, gone.
    void dropLeft() {
        if (left) dropNewest();
        left = false;
    }
    bool left = false;
};

// The timelines, one per benchmark and size, built once and kept across
// repetitions; let go before the application.
std::map<std::pair<std::string, int>, std::unique_ptr<Timeline>>& timelines() {
    static std::map<std::pair<std::string, int>, std::unique_ptr<Timeline>> kept;
    return kept;
}
Timeline& timelineOf(const std::string& bench, const benchmark::State& state) {
    const int n = int(state.range(0));
    std::unique_ptr<Timeline>& t = timelines()[{bench, n}];
    if (!t) t = std::make_unique<Timeline>(n);
    t->dropLeft();
    return *t;
}

void BM_OwnEchoOfAPendingCopy(benchmark::State& state) {
    Timeline& t = timelineOf("echo", state);
    const int resetsBefore = t.room.model.resets();
    for (auto _ : state) {
        // The bubble the composer shows while the message goes out, then the
        // server's copy of it (with the local id as its cid) replaces it.
        zk::ChatMessage echo = t.next();
        const QString local = QStringLiteral("local:%1").arg(t.seq);
        t.timeline->appendMessage(t.timeline->localMessage(local, echo.kind, echo.content, {}, {}));
        echo.cid = local;
        Q_EMIT t.engine.message(echo);
        state.PauseTiming();
        t.dropNewest();
        state.ResumeTiming();
    }
    state.counters["resets"] = t.room.model.resets() - resetsBefore;
    state.counters["rows"] = t.room.model.rowCount();
}
BENCHMARK(BM_OwnEchoOfAPendingCopy)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ReadAndDeliveredReceipts(benchmark::State& state) {
    Timeline& t = timelineOf("receipts", state);
    const int resetsBefore = t.room.model.resets();
    for (auto _ : state) {
        state.PauseTiming();
        t.dropLeft();
        // One text for every message sent: laid out once, so the untimed
        // send measures no new text each time; the receipts measure the row
        // again from the kept text size either way.
        zk::ChatMessage sent = t.next();
        sent.content = QStringLiteral("a message with a few words to measure and wrap");
        Q_EMIT t.engine.message(sent);
        t.left = true;
        state.ResumeTiming();
        Q_EMIT t.engine.delivered(zk::ImDelivered{QStringLiteral("42"), 1, sent.id});
        Q_EMIT t.engine.read(zk::ImRead{QStringLiteral("42"), 1, sent.seq});
    }
    state.counters["resets"] = t.room.model.resets() - resetsBefore;
    const zk::ChatMessage& last = t.timeline->messages().get().last();
    state.counters["newest read"] = last.readByPeer && last.deliveredToPeer ? 1 : 0;
}
BENCHMARK(BM_ReadAndDeliveredReceipts)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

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

// The engine's side of a push, as ImService writes it: the list edited in
// place and the edit naming the one conversation that changed.
struct ConvEngine {
    zk::Rx<zk::ConvList> list;
    zk::ConvListEdit edit;
    quint64 serial = 0;
    void replace(qsizetype index, const zk::Conversation& c) {
        list.update([&](zk::ConvList& l) {
            const qsizetype to = zk::ConvOrder::replaceIn(l, index, c);
            edit = zk::ConvListEdit{zk::ConvListEdit::Kind::replace, index, to, ++serial, {}};
        });
    }
};

// archivedAtEnd: the oldest conversations archived, so the page shows a
// filtered list (the lifted ones come from the middle and are never archived).
void pushReorders(benchmark::State& state, int archivedAtEnd) {
    ConvEngine engine;
    QList<zk::Conversation> all = conversations(int(state.range(0)));
    for (qsizetype i = all.size() - archivedAtEnd; i < all.size(); ++i) all[i].flags |= zk::ConvFlag::archived;
    engine.list.set(all);
    zk::ChatListDeps deps;
    deps.conversations = &engine.list;
    deps.conversationsEdit = [&engine] { return engine.edit; };
    deps.friendRemark = [](const QString&) { return QString(); };
    zk::ChatListController controller(deps);
    controller.onInit();
    int moves = 0;
    QObject::connect(&controller.listModel(), &QAbstractItemModel::rowsMoved, [&moves] { ++moves; });
    const qsizetype from = state.range(0) / 2;
    qint64 tick = 0;
    for (auto _ : state) {
        // The conversation in the middle gets a message and goes to the top.
        zk::Conversation c = engine.list.get().at(from);
        c.unread += 1;
        c.lastmsgtime = QStringLiteral("2026-12-19 %1").arg(++tick, 9, 10, QLatin1Char('0'));
        engine.replace(from, c);
    }
    state.counters["moves/push"] = double(moves) / double(state.iterations());
}

void BM_PushReorders(benchmark::State& state) { pushReorders(state, 0); }
BENCHMARK(BM_PushReorders)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with ten archived conversations: the page shows the others.
void BM_PushReordersBesideArchived(benchmark::State& state) { pushReorders(state, 10); }
BENCHMARK(BM_PushReordersBesideArchived)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: append + ack, an own echo of a pending copy, and a read and delivery receipt, each at 10,000 "
                "messages within 2x of 100; a 50-message older page with layout and one "
                "frame at 10,000 within 16 ms; a push reorders 5,000 conversations by one row move within 2x of 100\n");
    zk::bench::RatioReporter reporter;
    const int code = zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("append + ack, 10,000 vs 100", "BM_AppendAndAck/10000", "BM_AppendAndAck/100", 2.0);
        reporter.ratio("own echo of a pending copy", "BM_OwnEchoOfAPendingCopy/10000", "BM_OwnEchoOfAPendingCopy/100", 2.0);
        reporter.ratio("read + delivered receipts", "BM_ReadAndDeliveredReceipts/10000",
                       "BM_ReadAndDeliveredReceipts/100", 2.0);
        reporter.ratio("push reorder, 5,000 vs 100", "BM_PushReorders/5000", "BM_PushReorders/100", 2.0);
        reporter.ratio("the same beside archived ones", "BM_PushReordersBesideArchived/5000", "BM_PushReordersBesideArchived/100", 0);
        reporter.frames("older page + layout + frame, 10,000", "BM_OlderPageAndFrame/10000", 16);
    });
    olderPageRooms().clear();
    timelines().clear();
    return code;
}
