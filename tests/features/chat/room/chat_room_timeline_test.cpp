// The chat room's timeline over an engine in memory: older pages, the
// server's blobs, the engine's events that change messages, recalls, and the
// edit each write notes for the list model.
#include "features/chat/room/chat_room_timeline.h"

#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/room_parts.h"
#include "features/chat/room/ui/message_list_model.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>
#include <vector>

namespace zk {
namespace {

using test::idsOf;
using test::msg;
using test::page;
using test::RoomParts;
using test::serverRange;

// Builds a room over an in-memory engine, feeds it stored rows, page replies and engine signals,
// and checks the messages the timeline then holds. A test seeds engine.stored or
// engine.historyReply before the room loads, because opening the room or calling loadMore reads
// from there. Signals are emitted by hand and mostly checked on the very next line, so the
// timeline has to apply them during the emit. The manual clock drives the wait of a recall. The
// last two tests follow the edit noted with each write, which lets a list model update its rows
// without a reset.
class ChatRoomTimelineTest : public ::testing::Test {
protected:
    // The key of the direct chat with peer 42: type 1, a colon, the peer's id. engine.stored is
    // indexed by it and a pushed message carries it in convkey, so one marked 1:43 belongs to
    // another room.
    QString key() const { return QStringLiteral("1:42"); }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
};

// The first load brings ids 100 to 149, so the second asks for what lies before 100. A page of 50
// unseen rows leaves the history open. It ends with fewer than 50 rows, with 50 rows that are all
// held already, or with an empty list.
TEST_F(ChatRoomTimelineTest, AnOlderServerPageEndsTheHistoryOnlyWhenShortOrStale) {
    struct Case {
        const char* name;
        QList<ChatMessage> older;
        bool noMore;
    };
    // serverRange includes both ends: 50 to 99 is a full page of 50, and 51 to 99 is one row
    // short. The range 100 to 149 repeats the page already loaded, so it is full in size yet
    // brings nothing older.
    const QList<Case> cases{
        {"50 new", serverRange(50, 99, QStringLiteral("42")), false},
        {"49 new", serverRange(51, 99, QStringLiteral("42")), true},
        {"50 known", serverRange(100, 149, QStringLiteral("42")), true},
        {"failed request", {}, true},
    };
    for (const Case& k : cases) {
        // Each case gets its own engine and room, since the held rows, the cursors and noMore
        // would otherwise carry over from the case before.
        test::FakeRoomEngine fresh;
        RoomParts room(fresh, time.source());
        ChatRoomTimeline& t = *room.timeline;
        const QList<ChatMessage> known = serverRange(100, 149, QStringLiteral("42"));
        // An empty cursor asks for the newest page; with a cursor the reply is the older page of
        // the case.
        fresh.historyReply = [&](const QString& before) { return before.isEmpty() ? page(known) : page(k.older); };
        test::await(t.loadMore());  // the newest page
        ASSERT_EQ(t.messages().get().size(), 50) << k.name;
        ASSERT_FALSE(t.noMore().get()) << k.name;
        test::await(t.loadMore());
        EXPECT_EQ(fresh.historyCursors.last(), QStringLiteral("100")) << k.name;
        EXPECT_EQ(t.noMore().get(), k.noMore) << k.name;
        EXPECT_FALSE(t.loadingMore().get()) << k.name;
    }
}

TEST_F(ChatRoomTimelineTest, BlobsFollowTheirElementsAndNonMapsAreSkipped) {
    // The 7 in the middle is no map and yields no message, but it still takes up a position. Blobs
    // are matched by position in the raw list, so id 6 at index 2 gets b2. Counting only the
    // accepted messages would hand it b1.
    Json list = Json::array({Json{{"id", "5"}, {"fromsn", "42"}, {"kind", 1}}, 7, Json{{"id", "6"}, {"fromsn", "42"}, {"kind", 1}}});
    const Result reply = Result::fromMap(Json{{"state", 1}, {"value", {{"list", list}}}},
                                         ByteSlices{QByteArray("b0"), QByteArray("b1"), QByteArray("b2")});
    engine.historyReply = [&](const QString&) { return reply; };
    RoomParts room(engine, time.source());
    test::await(room.timeline->loadMore());
    const QList<ChatMessage>& shown = room.timeline->messages().get();
    ASSERT_EQ(idsOf(shown), (QStringList{"5", "6"}));
    EXPECT_EQ(shown[0].cipher, QByteArray("b0"));
    EXPECT_EQ(shown[1].cipher, QByteArray("b2"));
}

// The rows 98 to 101 have seq 10 to 13, the first from the peer and the others the user's own.
// Three queued texts follow as local bubbles, and each later event must reach its own targets
// among these seven rows and leave the rest alone.
TEST_F(ChatRoomTimelineTest, AcksReceiptsRefusalsAndOutboxResultsChangeOnlyTheirMessages) {
    ChatMessage mineOld = msg("99", "me", 11);
    ChatMessage mineNew = msg("100", "me", 12);
    ChatMessage mineNewest = msg("101", "me", 13);
    ChatMessage theirs = msg("98", "42", 10);
    engine.stored[key()] = {theirs, mineOld, mineNew, mineNewest};
    // A queued outcome leaves the bubbles pending under their local ids, so that the ack, the
    // refusal and the outbox result below each have one to settle.
    engine.outcome = SendOutcome::queued;
    RoomParts room(engine, time.source());
    room.open();
    for (const char* text : {"a", "b", "c"}) test::await(room.composer->sendText(QString::fromLatin1(text)));
    const QStringList locals{"local:t-1", "local:t-2", "local:t-3"};

    // The ack ties the local id to the server's id 102 and seq 14. The bubble takes both and is no
    // longer found under its local id.
    Q_EMIT engine.acked(ImAck{QStringLiteral("102"), locals[0], 14});
    const ChatMessage* acked = room.find(QStringLiteral("102"));
    ASSERT_TRUE(acked);
    EXPECT_FALSE(acked->pending);
    EXPECT_EQ(acked->seq, 14);
    EXPECT_FALSE(room.find(locals[0]));
    // The list on screen changes during the emit, but the engine's stored copy may follow later,
    // so the test waits for the local id to leave the store before it looks for 102.
    EXPECT_TRUE(test::spinUntil([&] { return !idsOf(engine.stored[key()]).contains(locals[0]); }));
    EXPECT_TRUE(idsOf(engine.stored[key()]).contains(QStringLiteral("102")));

    // A read receipt goes by seq: up to 12 covers 99 (seq 11) and 100 (seq 12) but not 101 (seq
    // 13). Row 98 has seq 10 and stays unmarked because the peer wrote it.
    Q_EMIT engine.read(ImRead{QStringLiteral("42"), 1, 12});
    EXPECT_TRUE(room.find("99")->readByPeer);
    EXPECT_TRUE(room.find("100")->readByPeer);
    EXPECT_FALSE(room.find("101")->readByPeer);
    EXPECT_FALSE(room.find("98")->readByPeer);
    // Seq 99 would cover every numbered row here, so the peer's id alone keeps this receipt out of
    // the room.
    Q_EMIT engine.read(ImRead{QStringLiteral("43"), 1, 99});  // another chat
    EXPECT_FALSE(room.find("101")->readByPeer);

    // A delivery receipt names a message id instead of a seq. Id 100 marks 99 and 100, while 101
    // and the local bubble that still has no server id stay as they are.
    Q_EMIT engine.delivered(ImDelivered{QStringLiteral("42"), 1, QStringLiteral("100")});
    EXPECT_TRUE(room.find("99")->deliveredToPeer);
    EXPECT_TRUE(room.find("100")->deliveredToPeer);
    EXPECT_FALSE(room.find("101")->deliveredToPeer);
    EXPECT_FALSE(room.find(locals[1])->deliveredToPeer);

    // The refusal's reason is turned into a translated text for the toast, and the fixture's
    // leading exclamation mark stands for a failure toast. The bubble stays in the list, failed
    // and no longer pending.
    Q_EMIT engine.sendRejected(SendReject{locals[1], QStringLiteral("verify.group_muted_self")});
    EXPECT_TRUE(room.find(locals[1])->failed);
    EXPECT_FALSE(room.find(locals[1])->pending);
    EXPECT_EQ(room.toasts.last(), QStringLiteral("!") + zk::tr(QStringLiteral("chat_muted_self")));

    Q_EMIT engine.outboxSettled(locals[2], false);
    EXPECT_TRUE(room.find(locals[2])->failed);
    EXPECT_EQ(room.toasts.last(), QStringLiteral("!") + zk::tr(QStringLiteral("chat_send_unavailable")));
    // Closed, it follows no event.
    room.close();
    // locals[1] failed above, so a success reported after closing would show up as a change if the
    // room still listened.
    Q_EMIT engine.outboxSettled(locals[1], true);
    EXPECT_TRUE(room.find(locals[1])->failed);
}

TEST_F(ChatRoomTimelineTest, AnOwnCopyFromAnotherDeviceReplacesItsLocalBubble) {
    engine.outcome = SendOutcome::queued;
    RoomParts room(engine, time.source());
    room.open();
    test::await(room.composer->sendText(QStringLiteral("hello")));
    ChatMessage echo = msg("200", engine.me, 20, QStringLiteral("hello"));
    // The cid links the copy to the bubble sent here. With it the list ends with the single row
    // 200; an unlinked copy would stand beside local:t-1 as a second bubble.
    echo.cid = QStringLiteral("local:t-1");
    echo.convkey = key();
    QList<ChatMessage> arrived;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(room.timeline.get(), &ChatRoomTimeline::arrived, &frame,
                     [&](const ChatMessage& m) { arrived << m; });
    Q_EMIT engine.message(echo);
    EXPECT_EQ(idsOf(room.timeline->messages().get()), QStringList{"200"});
    ChatMessage other = msg("201", "42", 21);
    other.convkey = QStringLiteral("1:43");
    Q_EMIT engine.message(other);
    EXPECT_EQ(idsOf(room.timeline->messages().get()), QStringList{"200"});
    EXPECT_EQ(idsOf(arrived), QStringList{"200"}) << "only this room's message is announced";
    // The room reports seq 20 as read when its own message arrives. Message 201 with seq 21
    // belongs to another chat and must not move the read mark.
    EXPECT_EQ(engine.reads, QList<qint64>{20});
}

TEST_F(ChatRoomTimelineTest, RecallShowsTheServersRefusal) {
    engine.stored[key()] = {msg("5", "me", 1)};
    // State 0 makes the reply a refusal, and its message text reaches the toast as it is, without
    // translation.
    engine.recallReply = Result::fromMap(Json{{"state", 0}, {"message", "too late"}});
    RoomParts room(engine, time.source());
    room.open();
    test::await(room.timeline->recall(*room.find(QStringLiteral("5"))));
    EXPECT_EQ(engine.recalls, QStringList{"5"});
    EXPECT_EQ(room.toasts, QStringList{"!too late"});
    EXPECT_TRUE(room.timeline->recalling().get().isEmpty()) << "a refusal ends the wait";
    // The refusal ended the wait but left the row alone. A push that comes later must still turn
    // the row recalled, whether or not a wait is running.
    ChatMessage recalled = msg("5", "me", 1);
    recalled.state = MsgState::recalled;
    recalled.convkey = key();
    Q_EMIT engine.recalled(recalled);
    EXPECT_EQ(room.find(QStringLiteral("5"))->state, MsgState::recalled);
}

TEST_F(ChatRoomTimelineTest, ARecallShowsRecallingUntilThePushOrTheBoundedWaitEnds) {
    engine.stored[key()] = {msg("5", "me", 1), msg("6", "me", 2)};
    RoomParts room(engine, time.source());
    room.open();
    ChatRoomTimeline& t = *room.timeline;
    test::await(t.recall(*room.find(QStringLiteral("5"))));
    EXPECT_EQ(engine.recalls, QStringList{"5"});
    EXPECT_EQ(t.recalling().get(), QSet<QString>{"5"});
    // Id 5 is still in recalling, so a second request for it must stop before it reaches the
    // engine.
    test::await(t.recall(*room.find(QStringLiteral("5"))));
    EXPECT_EQ(engine.recalls.size(), 1) << "one recall while it waits";
    // The server's push ends the wait; the bubble turns recalled.
    ChatMessage recalled = msg("5", "me", 1);
    recalled.state = MsgState::recalled;
    recalled.convkey = key();
    Q_EMIT engine.recalled(recalled);
    EXPECT_TRUE(t.recalling().get().isEmpty());
    EXPECT_EQ(room.find(QStringLiteral("5"))->state, MsgState::recalled);
    // Moving the clock by the whole wait shows that the push also ended the timeout; otherwise the
    // message already recalled would bring a failure toast now.
    time.advance(RecallTracker::kWaitMs);
    EXPECT_TRUE(room.toasts.isEmpty());
    // No push: the wait ends with a telling failure, the message unchanged.
    test::await(t.recall(*room.find(QStringLiteral("6"))));
    // The limit is checked on both sides: one millisecond before kWaitMs the recall still waits
    // without a toast, and the last millisecond ends it.
    time.advance(RecallTracker::kWaitMs - 1);
    EXPECT_TRUE(t.recalling().get().contains(QStringLiteral("6")));
    EXPECT_TRUE(room.toasts.isEmpty());
    time.advance(1);
    EXPECT_TRUE(t.recalling().get().isEmpty());
    EXPECT_EQ(room.toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("chat_recall_unconfirmed"))});
    EXPECT_EQ(room.find(QStringLiteral("6"))->state, MsgState::normal);
}

// The engine's events write only the rows they touch, each write naming its
// rows, and a list model that follows the writes as the page's does ends with
// the same rows without a full compare, changing only those rows. The counts
// the events rely on follow full writes too (an own row read later than
// newer ones, a second local copy).
TEST_F(ChatRoomTimelineTest, EngineEventsEditOnlyTheRowsTheyTouch) {
    using Kind = MessageListEdit::Kind;
    // Ids and seqs run from 1 to 40, so the row with a given seq sits at index seq - 1.
    QList<ChatMessage> stored = serverRange(1, 40, QStringLiteral("42"));
    for (int seq : {10, 30, 38, 39}) stored[seq - 1].fromsn = QStringLiteral("me");
    // These own rows are marked from the start, so a receipt that covers them has nothing to write
    // there and they must not show up among the changed rows.
    for (int seq : {10, 30}) stored[seq - 1].readByPeer = stored[seq - 1].deliveredToPeer = true;
    engine.stored[key()] = stored;
    engine.outcome = SendOutcome::queued;
    RoomParts room(engine, time.source());
    room.open();
    ChatRoomTimeline& t = *room.timeline;
    for (const char* text : {"a", "b"}) test::await(room.composer->sendText(QString::fromLatin1(text)));

    MessageListModel model;
    QStringList changedRows;  // by id
    QObject frame;            // dies before the locals the lambdas below write, and ends their connections
    // The signal gives a first and a last row, both included, so the loop runs through b.row() and
    // notes an id for each.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &frame, [&](const QModelIndex& a, const QModelIndex& b) {
        for (int r = a.row(); r <= b.row(); ++r) changedRows << model.at(r).id;
    });
    // Vectors: Qt 6.4 compares an empty list of a trivial type through memcmp with a null pointer.
    std::vector<Kind> kinds;
    QObject ctx;
    // The model takes the current list with its edit before the listener is added, so that each
    // later edit continues from a state it already holds.
    model.setMessages(t.messages().get(), t.lastEdit());
    t.messages().changes(&ctx, [&](const QList<ChatMessage>& list) {
        // lastEdit has to describe the new list by the time listeners run, since the model applies
        // the list by that edit.
        kinds.push_back(t.lastEdit().kind);
        model.setMessages(list, t.lastEdit());
    });

    ChatMessage echo = msg("41", engine.me, 41, QStringLiteral("a"));
    echo.cid = QStringLiteral("local:t-1");
    echo.convkey = key();
    struct Step {
        const char* name;
        std::function<void()> event;
        std::vector<Kind> kinds;
        QStringList changed;  // rows the model reported changed, by id
    };
    // The steps build on each other. The echo takes out local:t-1 and appends 41 behind local:t-2,
    // which makes two writes. Reading up to 38 changes 38 alone, as 30 was read before, and
    // repeating it writes nothing. Delivery up to 39 marks 38 and 39. Reading all then leaves 39
    // and 41 to mark; the rows between them, 40 from the peer and local:t-2, lie inside the
    // replaced range but must not be reported as changed.
    const QList<Step> steps{
        {"own echo", [&] { Q_EMIT engine.message(echo); }, {Kind::remove, Kind::append}, {}},
        {"read up to 38", [&] { Q_EMIT engine.read(ImRead{QStringLiteral("42"), 1, 38}); }, {Kind::replaceRange}, {"38"}},
        {"read again", [&] { Q_EMIT engine.read(ImRead{QStringLiteral("42"), 1, 38}); }, {}, {}},
        {"delivered up to 39", [&] { Q_EMIT engine.delivered(ImDelivered{QStringLiteral("42"), 1, QStringLiteral("39")}); },
         {Kind::replaceRange}, {"38", "39"}},
        {"read all", [&] { Q_EMIT engine.read(ImRead{QStringLiteral("42"), 1, 99}); }, {Kind::replaceRange}, {"39", "41"}},
        {"a full write", [&] {
             // An own row far back, not read yet (as a page written in full may bring).
             QList<ChatMessage> list = t.messages().get();
             // Index 4 is id 15 because the opened room holds the stored rows from id 11 on, the
             // newest 30 of 40.
             list[4].fromsn = QStringLiteral("me");
             // Every newer own row with a number is read by now. The next receipt must still find
             // this one, so a search that stops at the first row already read would miss it.
             list[4].readByPeer = false;
             t.writeMessages(list);
         }, {Kind::unknown}, {"15"}},
        {"read of the far row", [&] { Q_EMIT engine.read(ImRead{QStringLiteral("42"), 1, 99}); }, {Kind::replaceRange},
         {"15"}},
    };
    for (const Step& s : steps) {
        kinds.clear();
        changedRows.clear();
        s.event();
        EXPECT_EQ(kinds, s.kinds) << s.name;
        EXPECT_EQ(changedRows, s.changed) << s.name;
        ASSERT_EQ(model.rowCount(), t.messages().get().size()) << s.name;
        // Comparing every row after each step catches an edit that names too few rows: the model
        // would then keep an old value that the timeline has replaced.
        for (int r = 0; r < model.rowCount(); ++r) ASSERT_EQ(model.at(r), t.messages().get()[r]) << s.name << " row " << r;
    }
    // This covers the full write too: its edit is unknown, yet the model finds the one changed row
    // by comparing and does not reset.
    EXPECT_EQ(model.resets(), 0);
    EXPECT_FALSE(room.find(QStringLiteral("local:t-1")));
    EXPECT_TRUE(room.find(QStringLiteral("local:t-2"))->pending) << "the other local copy stays";
    EXPECT_FALSE(room.find(QStringLiteral("local:t-2"))->readByPeer) << "a copy without a number is never read";
    for (const char* id : {"15", "30", "38", "39", "41"}) {
        const ChatMessage* m = room.find(QString::fromLatin1(id));
        ASSERT_TRUE(m) << id;
        EXPECT_TRUE(m->readByPeer) << id;
    }
    EXPECT_FALSE(room.find(QStringLiteral("37"))->readByPeer) << "the peer's own rows are not marked";
}

// The list model applies a known edit to its row alone; a write it cannot
// name (a merge, a receipt over many rows) asks for a full compare.
TEST_F(ChatRoomTimelineTest, EachWriteNotesItsEditWithTheNextSerial) {
    // The room is not opened here; the timeline starts empty and is written to directly, so the
    // expected rows and serials come from these steps alone.
    RoomParts room(engine, time.source());
    ChatRoomTimeline& t = *room.timeline;
    using Kind = MessageListEdit::Kind;
    struct Step {
        const char* name;
        std::function<void()> write;
        Kind kind;
        qsizetype row;
        QStringList ids;
    };
    // Each step works on the list the one before left, and ids is the whole list afterwards. The
    // row is the index at the time of the write: id 2 is at row 1 for its bubble state, and
    // dropping id 1 from row 0 moves it up. A write of unknown kind leaves row at 0.
    const QList<Step> steps{
        {"append", [&] { t.appendMessage(msg("1", "42", 1)); }, Kind::append, 0, {"1"}},
        {"append again", [&] { t.appendMessage(msg("2", "42", 2)); }, Kind::append, 1, {"1", "2"}},
        {"replace", [&] { t.replaceAt(0, msg("1", "42", 1, QStringLiteral("edited"))); }, Kind::replace, 0, {"1", "2"}},
        {"bubble state", [&] { t.setBubble(QStringLiteral("2"), true, false); }, Kind::replace, 1, {"1", "2"}},
        {"drop", [&] { t.dropMessage(QStringLiteral("1")); }, Kind::remove, 0, {"2"}},
        {"whole list", [&] { t.writeMessages({msg("3", "42", 3)}); }, Kind::unknown, 0, {"3"}},
        {"repaint", [&] { t.repaint(); }, Kind::unknown, 0, {"3"}},
    };
    quint64 serial = t.lastEdit().serial;
    for (const Step& s : steps) {
        int notified = 0;
        // Dying with the step, ctx ends its subscription, so notified counts the writes of one
        // step.
        QObject ctx;
        t.messages().changes(&ctx, [&](const auto&) { ++notified; });
        s.write();
        EXPECT_EQ(notified, 1) << s.name;
        EXPECT_EQ(t.lastEdit().kind, s.kind) << s.name;
        EXPECT_EQ(t.lastEdit().row, s.row) << s.name;
        // The serial grows by exactly one per write, even for a repaint that changes no row. A
        // follower can tell from it whether it has missed an edit.
        EXPECT_EQ(t.lastEdit().serial, ++serial) << s.name;
        EXPECT_EQ(idsOf(t.messages().get()), s.ids) << s.name;
    }
    EXPECT_EQ(t.messages().get()[0].content, QStringLiteral("text 3"));
    // Unknown ids write nothing.
    t.dropMessage(QStringLiteral("9"));
    t.setBubble(QStringLiteral("9"), true, false);
    EXPECT_EQ(t.lastEdit().serial, serial);
}

}  // namespace
}  // namespace zk
