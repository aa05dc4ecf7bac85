// The chat room's controller over an engine in memory: opening and paging,
// the engine's events, sending and resending, delete and recall, members,
// typing and the draft.
#include "features/chat_room/chat_room_controller.h"

#include "core/translator.h"
#include "features/chat_room/fake_room_engine.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::msg;
using test::page;
using test::serverRange;

// Order is kept, so comparing the result with a QStringList checks the sequence of messages as
// well as which ones are there.
QStringList ids(const QList<ChatMessage>& list) {
    QStringList out;
    for (const ChatMessage& m : list) out << m.id;
    return out;
}

// The engine and the clock belong to the fixture, not to a room, so a test can close one room,
// open another and find the store, drafts and recorded calls that the first one left. A controller
// held in a local of the test body is destroyed before these members, which matters because its
// deps hold a plain pointer to the engine.
class ChatRoomControllerTest : public ::testing::Test {
protected:
    // Pass init as false to skip onInit(). The room then makes no opening request and the test
    // drives loadMore() itself.
    std::unique_ptr<ChatRoomController> open(int type = 1, const QString& id = QStringLiteral("42"), bool init = true) {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.time = time.source();
        // A leading "!" marks a failure, so one list records both text and kind: toast("x", true)
        // is kept as "!x", toast("x", false) as "x". Results shown through showResult get the mark
        // whatever their state.
        deps.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        deps.showResult = [this](const Result& r) { toasts << QStringLiteral("!") + r.message(); };
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{type, id, QString()});
        if (init) c->onInit();
        return c;
    }
    // Key of the fake's store: the conversation type, a colon, the id. It knows just the default
    // direct chat and the group g1, so a test that opens another id can't use it.
    QString key(int type = 1) const { return type == 2 ? QStringLiteral("2:g1") : QStringLiteral("1:42"); }
    // The pointer goes into the room's message list and holds until that list next changes. Look
    // the message up again after an event, or copy it as the send test does with its local bubble.
    const ChatMessage* find(const ChatRoomController& c, const QString& id) const {
        for (const ChatMessage& m : c.messages().get())
            if (m.id == id) return &m;
        return nullptr;
    }

    // Time moves for the room when a test calls advance(), so limits of several seconds can be
    // checked to the millisecond without waiting.
    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    QStringList toasts;
};

TEST_F(ChatRoomControllerTest, OpeningMergesTheStoreWithTheNewestServerPageAndMarksRead) {
    // The store holds 1 to 40 and the server's page 39 to 45. Opening takes 11 to 40 from the
    // store, 39 and 40 overlap and are merged by id, and 41 to 45 are new: 35 messages ending in
    // 45.
    engine.stored[key()] = serverRange(1, 40, QStringLiteral("42"));
    Conversation conv;
    conv.convtype = 1;
    conv.id = QStringLiteral("42");
    conv.seq = 44;  // the server's pages carry no seq; the conversation's does
    engine.convs.set({conv});
    engine.historyReply = [](const QString& before) {
        return before.isEmpty() ? page(serverRange(39, 45, QStringLiteral("42"))) : page({});
    };
    auto c = open();
    EXPECT_EQ(engine.historyCursors.first(), QString());
    EXPECT_EQ(c->messages().get().size(), 30 + 5);  // the store's newest 30 and 5 newer
    EXPECT_EQ(c->messages().get().last().id, QStringLiteral("45"));
    // One report with the newest id stands for the five new messages; they are not reported one by
    // one.
    EXPECT_EQ(engine.deliveredReports, QStringList{"45"});  // the page connects to what was stored
    EXPECT_EQ(engine.reads, QList<qint64>{44});
    EXPECT_EQ(engine.presenceLeases, 1);
    c->onClose();
    // The lease taken on opening is given back by onClose(), so a room that is dropped without it
    // would leave the count at 1.
    EXPECT_EQ(engine.presenceLeases, 0);
}

TEST_F(ChatRoomControllerTest, AnOlderServerPageEndsTheHistoryOnlyWhenShortOrStale) {
    struct Case {
        const char* name;
        QList<ChatMessage> older;
        bool noMore;
    };
    // More history is expected when a page is full, at 50 messages, and brings something new. 50
    // to 99 passes both tests; 51 to 99 has 49 and is short. 100 to 149 is full but already held,
    // so the oldest id would not move and the next request would ask for the same page again.
    const QList<Case> cases{
        {"50 new", serverRange(50, 99, QStringLiteral("42")), false},
        {"49 new", serverRange(51, 99, QStringLiteral("42")), true},
        {"50 known", serverRange(100, 149, QStringLiteral("42")), true},
        {"failed request", {}, true},
    };
    for (const Case& k : cases) {
        // Each case needs its own engine, since the recorded cursors and the reply would otherwise
        // carry over. It is declared before the controller, so the controller is destroyed first.
        test::FakeRoomEngine fresh;
        ChatRoomDeps deps;
        deps.engine = &fresh;
        deps.time = time.source();
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{1, "42", ""});
        const QList<ChatMessage> known = serverRange(100, 149, QStringLiteral("42"));
        // An empty cursor asks for the newest page, any other for what lies before that id. Both
        // lists are captured by reference and outlive the two requests awaited below.
        fresh.historyReply = [&](const QString& before) { return before.isEmpty() ? page(known) : page(k.older); };
        test::await(c->loadMore());  // the newest page
        ASSERT_EQ(c->messages().get().size(), 50) << k.name;
        ASSERT_FALSE(c->noMore().get()) << k.name;
        test::await(c->loadMore());
        // The cursor is the oldest id held, 100 from the first page of 100 to 149.
        EXPECT_EQ(fresh.historyCursors.last(), QStringLiteral("100")) << k.name;
        EXPECT_EQ(c->noMore().get(), k.noMore) << k.name;
        // The loading flag has to fall in the cases that end the history too, or the list would
        // show loading for good.
        EXPECT_FALSE(c->loadingMore().get()) << k.name;
    }
}

TEST_F(ChatRoomControllerTest, BlobsFollowTheirElementsAndNonMapsAreSkipped) {
    // The 7 is no message but still takes a place in the list, and with it blob b1. Blobs are
    // matched by the position in the raw list: 5 is at 0 and gets b0, 6 is at 2 and gets b2.
    // Counting just the accepted messages would give 6 the blob b1.
    Json list = Json::array({Json{{"id", "5"}, {"fromsn", "42"}, {"kind", 1}}, 7, Json{{"id", "6"}, {"fromsn", "42"}, {"kind", 1}}});
    const Result reply = Result::fromMap(Json{{"state", 1}, {"value", {{"list", list}}}},
                                         ByteSlices{QByteArray("b0"), QByteArray("b1"), QByteArray("b2")});
    engine.historyReply = [&](const QString&) { return reply; };
    auto c = open(1, "42", false);
    test::await(c->loadMore());
    // The extra parentheses are needed: the preprocessor doesn't treat braces as grouping, so the
    // comma between "5" and "6" would split the macro's arguments.
    ASSERT_EQ(ids(c->messages().get()), (QStringList{"5", "6"}));
    EXPECT_EQ(c->messages().get()[0].cipher, QByteArray("b0"));
    EXPECT_EQ(c->messages().get()[1].cipher, QByteArray("b2"));
}

TEST_F(ChatRoomControllerTest, ATextGoesPendingThenSettlesByTheEnginesAnswer) {
    struct Case {
        const char* name;
        SendOutcome outcome;
        bool pending;
        bool failed;
    };
    // Queued is the one answer that leaves the bubble pending, because its fate is still open; an
    // ack, a rejection or the outbox settles it later. Sent and failed both end the wait, and
    // failed marks the bubble as well.
    for (const Case& k : QList<Case>{{"sent", SendOutcome::sent, false, false},
                                      {"queued", SendOutcome::queued, true, false},
                                      {"failed", SendOutcome::failed, false, true}}) {
        engine.outcome = k.outcome;
        // The closed gate holds the send inside the engine, which keeps the pending state still
        // long enough to be checked.
        engine.sendGate.closed = true;
        // The engine is shared by the cases. Without this the previous case's message would be
        // loaded on opening and the count of one below would fail.
        engine.stored.clear();
        auto c = open();
        c->setInput(QStringLiteral("  hi there  "));
        c->send();
        ASSERT_EQ(c->messages().get().size(), 1) << k.name;
        // A copy, not a reference: settling the send changes the list, and the id is needed
        // afterwards to find the bubble again.
        const ChatMessage local = c->messages().get().last();
        EXPECT_TRUE(local.pending) << k.name;
        EXPECT_EQ(local.content, QStringLiteral("hi there")) << k.name;
        EXPECT_EQ(local.fromsn, QStringLiteral("me")) << k.name;
        EXPECT_EQ(c->input().get(), QString()) << k.name;
        EXPECT_EQ(engine.stored[key()].size(), 1) << k.name;  // stored before it goes
        // A second submit while the first runs does nothing.
        c->setInput(QStringLiteral("again"));
        c->send();
        // An accepted send empties the input, so text still standing there shows that the second
        // one was turned away and nothing typed was lost.
        EXPECT_EQ(c->input().get(), QStringLiteral("again")) << k.name;
        engine.sendGate.open();
        ASSERT_TRUE(test::spinUntil([&] { return !c->sending().get(); })) << k.name;
        const ChatMessage* now = find(*c, local.id);
        ASSERT_TRUE(now) << k.name;
        EXPECT_EQ(now->pending, k.pending) << k.name;
        EXPECT_EQ(now->failed, k.failed) << k.name;
        EXPECT_EQ(engine.stored[key()].last().failed, k.failed) << k.name;
        EXPECT_FALSE(c->sending().get()) << k.name;
        c->onClose();
    }
    // A send that fails at once is shown by its bubble alone. A refusal that arrives later,
    // through sendRejected or outboxSettled, does raise a toast.
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ChatRoomControllerTest, ATextSentAsItsRoomClosesStillGoesToTheEngine) {
    engine.outcome = SendOutcome::queued;
    auto c = open(2, QStringLiteral("g1"));
    // Closed after opening, this gate stops the send at its write to the store, the step before
    // the engine gets the text. The room is then closed and destroyed in between, so what runs
    // once the gate opens must not depend on the controller still being there.
    engine.putGate.closed = true;
    c->setInput(QStringLiteral("bye all"));
    c->send();
    // Makes sure the write has begun; otherwise the test would close the room before there was
    // anything to carry on.
    ASSERT_EQ(engine.putGate.waiting, 1);
    c->onClose();
    c.reset();
    engine.putGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return engine.sent.size() == 1; }));
    EXPECT_EQ(engine.sent[0].content, QStringLiteral("bye all"));
    ASSERT_EQ(engine.stored[key(2)].size(), 1);
    // The stored copy and the sent text share one local id, which is how a later ack can find the
    // copy without the room.
    EXPECT_EQ(engine.stored[key(2)][0].id, engine.sent[0].localId);
    EXPECT_TRUE(engine.stored[key(2)][0].pending);
}

TEST_F(ChatRoomControllerTest, TooLongOrBlankTextsAreRefusedAndKept) {
    auto c = open();
    // Within the input's 3,000 characters, beyond 3,000 code points: refused at Send.
    const QString marked = QStringLiteral("e\u0301").repeated(1501);
    // Each pair is one visible character made of two code points: 1,501 characters fit the input,
    // but 3,002 code points exceed the limit. The refused text stays in the input so that it can
    // be shortened.
    c->setInput(marked);
    c->send();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("chat_too_long"))});
    EXPECT_EQ(c->input().get(), marked);
    c->setInput(QStringLiteral("   "));
    c->send();
    EXPECT_EQ(c->input().get(), QStringLiteral("   "));
    EXPECT_TRUE(engine.sent.isEmpty());
    // The limit itself is allowed: exactly 3,000 code points go out. With the gates open the text
    // reaches the engine before send() returns, so no wait is needed.
    c->setInput(QString(3000, QLatin1Char('a')));
    c->send();
    EXPECT_EQ(engine.sent.size(), 1);
}

TEST_F(ChatRoomControllerTest, AcksReceiptsRefusalsAndOutboxResultsChangeOnlyTheirMessages) {
    ChatMessage mineOld = msg("99", "me", 11);
    ChatMessage mineNew = msg("100", "me", 12);
    ChatMessage mineNewest = msg("101", "me", 13);
    ChatMessage theirs = msg("98", "42", 10);
    // The seqs run 10 to 13, and the lowest belongs to the peer. That lets the receipts below show
    // both their upper bound and that they leave the peer's messages alone.
    engine.stored[key()] = {theirs, mineOld, mineNew, mineNewest};
    // Queued keeps all three new texts pending, one each for the ack, the rejection and the outbox
    // result.
    engine.outcome = SendOutcome::queued;
    auto c = open();
    c->setInput(QStringLiteral("a"));
    c->send();
    c->setInput(QStringLiteral("b"));
    c->send();
    c->setInput(QStringLiteral("c"));
    c->send();
    const QStringList locals{"local:t-1", "local:t-2", "local:t-3"};

    // The ack swaps the local id for the server's 102 and sets seq 14, so the bubble is no longer
    // found under its old id. The signal's effect on the list is there when the emit returns; the
    // store follows on its own, hence the spin further down.
    Q_EMIT engine.acked(ImAck{QStringLiteral("102"), locals[0], 14});
    const ChatMessage* acked = find(*c, QStringLiteral("102"));
    ASSERT_TRUE(acked);
    EXPECT_FALSE(acked->pending);
    EXPECT_EQ(acked->seq, 14);
    EXPECT_FALSE(find(*c, locals[0]));
    EXPECT_TRUE(test::spinUntil([&] { return !ids(engine.stored[key()]).contains(locals[0]); }));
    EXPECT_TRUE(ids(engine.stored[key()]).contains(QStringLiteral("102")));

    // A read receipt covers own messages up to and including its seq: 12 marks 99 (seq 11) and 100
    // (seq 12) but not 101 (seq 13). Message 98 has seq 10 and still stays unmarked, since the
    // peer wrote it.
    Q_EMIT engine.read(ImRead{QStringLiteral("42"), 1, 12});
    EXPECT_TRUE(find(*c, "99")->readByPeer);
    EXPECT_TRUE(find(*c, "100")->readByPeer);
    EXPECT_FALSE(find(*c, "101")->readByPeer);
    EXPECT_FALSE(find(*c, "98")->readByPeer);
    // Seq 99 lies above every message here, so if the chat's id were not compared, 101 would turn
    // read.
    Q_EMIT engine.read(ImRead{QStringLiteral("43"), 1, 99});  // another chat
    EXPECT_FALSE(find(*c, "101")->readByPeer);

    // Delivery goes by message id, and ids must compare as numbers: as strings "99" sorts after
    // "100" and would be left out. A local id has no number yet, so the receipt doesn't reach it.
    Q_EMIT engine.delivered(ImDelivered{QStringLiteral("42"), 1, QStringLiteral("100")});
    EXPECT_TRUE(find(*c, "99")->deliveredToPeer);
    EXPECT_TRUE(find(*c, "100")->deliveredToPeer);
    EXPECT_FALSE(find(*c, "101")->deliveredToPeer);
    EXPECT_FALSE(find(*c, locals[1])->deliveredToPeer);

    // The engine's reason code is turned into a text of the room's own. The bubble was queued, so
    // it has to lose pending as well as gain failed.
    Q_EMIT engine.sendRejected(SendReject{locals[1], QStringLiteral("verify.group_muted_self")});
    EXPECT_TRUE(find(*c, locals[1])->failed);
    EXPECT_FALSE(find(*c, locals[1])->pending);
    EXPECT_EQ(toasts.last(), QStringLiteral("!") + zk::tr(QStringLiteral("chat_muted_self")));

    // False means that the outbox gave up on the text. No reason comes with it, so the toast is
    // the general one.
    Q_EMIT engine.outboxSettled(locals[2], false);
    EXPECT_TRUE(find(*c, locals[2])->failed);
    EXPECT_EQ(toasts.last(), QStringLiteral("!") + zk::tr(QStringLiteral("chat_send_unavailable")));
    c->onClose();
}

TEST_F(ChatRoomControllerTest, AnOwnCopyFromAnotherDeviceReplacesItsLocalBubble) {
    engine.outcome = SendOutcome::queued;
    auto c = open();
    c->setInput(QStringLiteral("hello"));
    c->send();
    ChatMessage echo = msg("200", engine.me, 20, QStringLiteral("hello"));
    // The cid ties the server's copy to the bubble with that local id. Without the match the list
    // would show both local:t-1 and 200.
    echo.cid = QStringLiteral("local:t-1");
    echo.convkey = key();
    Q_EMIT engine.message(echo);
    EXPECT_EQ(ids(c->messages().get()), QStringList{"200"});
    ChatMessage other = msg("201", "42", 21);
    // A message under another conversation's key must not enter this list, although the engine
    // announces it to every open room.
    other.convkey = QStringLiteral("1:43");
    Q_EMIT engine.message(other);
    EXPECT_EQ(ids(c->messages().get()), QStringList{"200"});
    c->onClose();
}

TEST_F(ChatRoomControllerTest, OnlyAGroupsSystemLineRenamesTheRoom) {
    const QString event = QStringLiteral("{\"ev\":\"name\",\"text\":\"Team\"}");
    struct Case {
        const char* name;
        int type;
        int kind;
        QString content;
        QString title;
    };
    // Two conditions must hold, a group and a system line, and the new name must not be empty. A
    // member can type the same JSON as a plain text, so the content alone can't decide.
    const QList<Case> cases{
        {"group system line", 2, MsgKind::system, event, QStringLiteral("Team")},
        {"group text that looks like one", 2, MsgKind::text, event, QStringLiteral("g1")},
        {"direct system line", 1, MsgKind::system, event, QStringLiteral("42")},
        {"empty name", 2, MsgKind::system, QStringLiteral("{\"ev\":\"name\",\"text\":\"\"}"), QStringLiteral("g1")},
    };
    for (const Case& k : cases) {
        auto c = open(k.type, k.type == 2 ? QStringLiteral("g1") : QStringLiteral("42"));
        ChatMessage m = msg("300", "7", 1, k.content);
        m.kind = k.kind;
        m.convkey = key(k.type);
        Q_EMIT engine.message(m);
        // With no name set the title falls back to the id, which is why the refused cases expect
        // g1 or 42.
        const QString name = c->convName().get().isEmpty() ? c->convId() : c->convName().get();
        EXPECT_EQ(name, k.title) << k.name;
        c->onClose();
    }
}

TEST_F(ChatRoomControllerTest, AResentTextWaitsForTheRunningSendAndIsNeverDropped) {
    ChatMessage failed = msg("local:old", "me", 0, QStringLiteral("lost?"));
    failed.failed = true;
    engine.stored[key()] = {failed};
    auto c = open();
    engine.sendGate.closed = true;
    c->setInput(QStringLiteral("first"));
    c->send();
    ASSERT_TRUE(c->sending().get());
    // The failed bubble leaves the list at once, but its text has to wait because one send runs at
    // a time. The count of one below is the first text, recorded although its gate is still
    // closed.
    c->resendMessage(*find(*c, QStringLiteral("local:old")));
    EXPECT_FALSE(find(*c, QStringLiteral("local:old")));
    EXPECT_EQ(engine.sent.size(), 1);
    engine.sendGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return engine.sent.size() == 2; }));
    EXPECT_EQ(engine.sent[1].content, QStringLiteral("lost?"));
    // A resent text gets a new local id, unlike a resent card, which keeps its own.
    EXPECT_NE(engine.sent[1].localId, QStringLiteral("local:old"));
    // The stored failed copy went with it: reopening shows one message, not two.
    QStringList storedIds = ids(engine.stored[key()]);
    EXPECT_FALSE(storedIds.contains(QStringLiteral("local:old")));
    c->onClose();
}

TEST_F(ChatRoomControllerTest, AResentTextKeepsItsReplyTargetAndMentionsAndLeavesTheCurrentReply) {
    const QString g = QStringLiteral("g1");
    ChatMessage failed = msg("local:old", "me", 0, QStringLiteral("@Ann @all see above"));
    failed.failed = true;
    failed.replyto = QStringLiteral("5");
    failed.at = {QStringLiteral("77")};
    failed.atAll = true;
    // The failed text answers 5 while the user is about to answer 6. With two different targets it
    // shows at once if the resend took the reply being written instead of its own.
    engine.stored[key(2)] = {msg("5", "77", 1), msg("6", "77", 2), failed};
    auto c = open(2, g);
    c->startReply(*find(*c, QStringLiteral("6")));
    // resend() can be awaited; resendMessage(), used in the test before, starts the same work
    // without giving the caller anything to wait for.
    test::await(c->resend(*find(*c, QStringLiteral("local:old"))));
    ASSERT_EQ(engine.sent.size(), 1);
    EXPECT_EQ(engine.sent[0].content, failed.content);
    EXPECT_EQ(engine.sent[0].replyTo, QStringLiteral("5"));
    EXPECT_EQ(engine.sent[0].at, QStringList{"77"});
    EXPECT_TRUE(engine.sent[0].atAll);
    ASSERT_TRUE(c->replyTo().get()) << "the reply being written stays";
    EXPECT_EQ(c->replyTo().get()->id, QStringLiteral("6"));
    // The new copy carries them too, should it fail again.
    const ChatMessage* again = find(*c, engine.sent[0].localId);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->replyto, QStringLiteral("5"));
    EXPECT_EQ(again->at, QStringList{"77"});
    EXPECT_TRUE(again->atAll);
    c->onClose();
}

TEST_F(ChatRoomControllerTest, AResentCardKeepsItsIdAndReplyTargetAndLeavesTheCurrentReply) {
    ChatMessage card = msg("local:c1", "me", 0, QStringLiteral("{\"sn\":\"9\"}"));
    card.kind = MsgKind::card;
    card.failed = true;
    card.replyto = QStringLiteral("5");
    engine.stored[key()] = {msg("5", "42", 1), msg("6", "42", 2), card};
    auto c = open();
    c->startReply(*find(*c, QStringLiteral("6")));
    test::await(c->resend(*find(*c, QStringLiteral("local:c1"))));
    ASSERT_EQ(engine.direct.size(), 1);
    // A card goes out through the engine's direct path under its old id. If an earlier try did
    // arrive, the server can recognise the repeat by that cid instead of storing a second card.
    EXPECT_EQ(engine.direct[0].cid, QStringLiteral("local:c1"));
    EXPECT_EQ(engine.direct[0].replyTo, QStringLiteral("5"));
    EXPECT_EQ(engine.direct[0].kind, MsgKind::card);
    ASSERT_TRUE(c->replyTo().get());
    EXPECT_EQ(c->replyTo().get()->id, QStringLiteral("6"));
    EXPECT_FALSE(find(*c, QStringLiteral("local:c1"))->failed);
    // The server already had it: its ack without a seq starts a catch-up.
    const int before = engine.historyCursors.size();
    // Seq 0 means that the ack brought none, so the room can't place the message and asks for
    // history again. The count is compared with the one taken just before, since opening has
    // already made requests.
    Q_EMIT engine.acked(ImAck{QStringLiteral("7"), QStringLiteral("local:c1"), 0});
    EXPECT_EQ(engine.historyCursors.size(), before + 1);
    c->onClose();
}

TEST_F(ChatRoomControllerTest, AMessageDeletedHereStaysOutOfLaterPagesAndVisits) {
    engine.stored[key()] = serverRange(1, 3, QStringLiteral("42"));
    // Each request returns all three messages, so removing 2 from the list and the store would not
    // be enough: the next page would bring it back. The deletion has to be remembered outside the
    // controller, which is destroyed before the second visit.
    engine.historyReply = [](const QString&) { return page(serverRange(1, 3, QStringLiteral("42"))); };
    auto c = open();
    ASSERT_EQ(ids(c->messages().get()), (QStringList{"1", "2", "3"}));
    test::await(c->deleteLocal(*find(*c, QStringLiteral("2"))));
    EXPECT_EQ(ids(c->messages().get()), (QStringList{"1", "3"}));
    EXPECT_EQ(ids(engine.stored[key()]), (QStringList{"1", "3"}));
    c->onClose();
    c.reset();
    // The next visit: the server's newest page still holds it.
    auto again = open();
    EXPECT_EQ(ids(again->messages().get()), (QStringList{"1", "3"}));
    EXPECT_EQ(ids(engine.stored[key()]), (QStringList{"1", "3"}));
    again->onClose();
}

TEST_F(ChatRoomControllerTest, RecallShowsTheServersRefusal) {
    engine.stored[key()] = {msg("5", "me", 1)};
    // State 0 is a refusal, and its own message is shown rather than a translated text.
    engine.recallReply = Result::fromMap(Json{{"state", 0}, {"message", "too late"}});
    auto c = open();
    test::await(c->recall(*find(*c, QStringLiteral("5"))));
    EXPECT_EQ(engine.recalls, QStringList{"5"});
    EXPECT_EQ(toasts, QStringList{"!too late"});
    EXPECT_TRUE(c->recalling().get().isEmpty()) << "a refusal ends the wait";
    ChatMessage recalled = msg("5", "me", 1);
    recalled.state = MsgState::recalled;
    recalled.convkey = key();
    // The push is applied even though no recall is being waited for any more; the server's word
    // decides the bubble's state.
    Q_EMIT engine.recalled(recalled);
    EXPECT_EQ(find(*c, QStringLiteral("5"))->state, MsgState::recalled);
    c->onClose();
}

TEST_F(ChatRoomControllerTest, ARecallShowsRecallingUntilThePushOrTheBoundedWaitEnds) {
    engine.stored[key()] = {msg("5", "me", 1), msg("6", "me", 2)};
    auto c = open();
    test::await(c->recall(*find(*c, QStringLiteral("5"))));
    EXPECT_EQ(engine.recalls, QStringList{"5"});
    // An accepted request doesn't change the bubble. It is marked as recalling until the push
    // confirms it, and a second recall meanwhile sends nothing.
    EXPECT_EQ(c->recalling().get(), QSet<QString>{"5"});
    test::await(c->recall(*find(*c, QStringLiteral("5"))));
    EXPECT_EQ(engine.recalls.size(), 1) << "one recall while it waits";
    // The server's push ends the wait; the bubble turns recalled.
    ChatMessage recalled = msg("5", "me", 1);
    recalled.state = MsgState::recalled;
    recalled.convkey = key();
    Q_EMIT engine.recalled(recalled);
    EXPECT_TRUE(c->recalling().get().isEmpty());
    EXPECT_EQ(find(*c, QStringLiteral("5"))->state, MsgState::recalled);
    // Letting the full wait pass after the push shows that its timer was dropped; otherwise a
    // failure toast would follow a recall that worked.
    time.advance(RecallTracker::kWaitMs);
    EXPECT_TRUE(toasts.isEmpty());
    // No push: the wait ends with a telling failure, the message unchanged.
    test::await(c->recall(*find(*c, QStringLiteral("6"))));
    // One millisecond before the limit the wait still runs, and at exactly kWaitMs it ends. The
    // message stays normal because nobody confirmed the recall.
    time.advance(RecallTracker::kWaitMs - 1);
    EXPECT_TRUE(c->recalling().get().contains(QStringLiteral("6")));
    EXPECT_TRUE(toasts.isEmpty());
    time.advance(1);
    EXPECT_TRUE(c->recalling().get().isEmpty());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("chat_recall_unconfirmed"))});
    EXPECT_EQ(find(*c, QStringLiteral("6"))->state, MsgState::normal);
    c->onClose();
}

TEST_F(ChatRoomControllerTest, MembersComeFromTheStoreAndPagesUpToTheCap) {
    GroupMember ann;
    ann.sn = QStringLiteral("42");
    ann.nickname = QStringLiteral("Ann");
    {
        // The stored list has epoch 7, which goes out with the first request beside an empty page
        // cursor. The answer "unchanged" carries no members, so Ann can come from the store alone.
        engine.storedMembers = ImRows::Members{7, {ann}};
        engine.memberReplies.push_back(Result::fromMap(Json{{"state", 1}, {"value", {{"unchanged", true}}}}));
        auto c = open(2, QStringLiteral("g1"));
        EXPECT_EQ(engine.memberEpochs, (QList<QPair<QString, qint64>>{{QString(), 7}}));
        EXPECT_EQ(c->members().get().size(), 1);
        EXPECT_EQ(c->senderOf(QStringLiteral("42")).label, QStringLiteral("Ann · 42"));
        c->onClose();
    }
    // Clears what the first visit left, so that the count of requests starts at zero and no stored
    // epoch plays a part.
    engine.memberEpochs.clear();
    engine.storedMembers = {};
    // Six pages are ready and each names a next one, so the end of the data can't be what stops
    // the loading. The cap does, after five pages of 1,000. The sns don't repeat across pages, so
    // 5,000 members are 5,000 different ones.
    for (int p = 0; p < 6; ++p) {
        Json list = Json::array();
        for (int i = 0; i < 1000; ++i) list.push_back(Json{{"sn", std::to_string(p * 1000 + i)}, {"name", "m"}});
        engine.memberReplies.push_back(
            Result::fromMap(Json{{"state", 1}, {"value", {{"epoch", "9"}, {"list", list}, {"next", std::to_string(p + 1)}}}}));
    }
    auto c = open(2, QStringLiteral("g1"));
    EXPECT_EQ(engine.memberEpochs.size(), 5);
    EXPECT_EQ(c->members().get().size(), 5000);
    // The epoch came as the string "9" and is stored as a number, ready to be sent with the next
    // visit's first request.
    EXPECT_EQ(engine.storedMembers.epoch, 9);
    c->onClose();
}

TEST_F(ChatRoomControllerTest, TypingShowsForFiveSecondsAfterTheLastNotice) {
    auto c = open();
    Q_EMIT engine.typing(QStringLiteral("42"));
    EXPECT_TRUE(c->peerTyping().get());
    time.advance(3000);
    // A new notice restarts the five seconds. The first would have run out at 5,000 ms; with the
    // second at 3,000 the sign is still there at 7,999 and gone at 8,000.
    Q_EMIT engine.typing(QStringLiteral("42"));
    time.advance(4999);
    EXPECT_TRUE(c->peerTyping().get());
    time.advance(1);
    EXPECT_FALSE(c->peerTyping().get());
    Q_EMIT engine.typing(QStringLiteral("43"));
    EXPECT_FALSE(c->peerTyping().get());
    c->onClose();
}

// The notice follows the engine's set for the direct chat's peer only; its
// action opens the peer's page, where the safety code is.
TEST_F(ChatRoomControllerTest, TheKeyChangedNoticeFollowsThePeerOfADirectChatOnly) {
    QList<std::pair<bool, QString>> opened;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    deps.openProfile = [&](bool group, const QString& id) { opened.append({group, id}); };
    // The group's id is put in the set on purpose: the group must stay without a notice because of
    // its type, not because its id is missing.
    engine.keyChanged.set({QStringLiteral("42"), QStringLiteral("g1")});
    ChatRoomController direct(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
    ChatRoomController other(deps, ChatRoomArgs{1, QStringLiteral("43"), QString()});
    ChatRoomController group(deps, ChatRoomArgs{2, QStringLiteral("g1"), QString()});
    for (ChatRoomController* c : {&direct, &other, &group}) c->onInit();
    EXPECT_TRUE(direct.peerKeyChanged().get());
    EXPECT_FALSE(other.peerKeyChanged().get());
    EXPECT_FALSE(group.peerKeyChanged().get());
    engine.keyChanged.set({QStringLiteral("42"), QStringLiteral("43"), QStringLiteral("g1")});
    EXPECT_TRUE(other.peerKeyChanged().get());
    EXPECT_FALSE(group.peerKeyChanged().get());
    direct.openSafetyCode();
    group.openSafetyCode();
    // A single entry shows that the group's call opened nothing; false says that the page is a
    // person's, not a group's.
    EXPECT_EQ(opened, (QList<std::pair<bool, QString>>{{false, QStringLiteral("42")}}));
    engine.keyChanged.set({QStringLiteral("43")});
    EXPECT_FALSE(direct.peerKeyChanged().get());
    for (ChatRoomController* c : {&direct, &other, &group}) c->onClose();
}

TEST_F(ChatRoomControllerTest, ABurningChatHoldsTheScreenSaysOnceWhereItCannotAndReportsShots) {
    for (const bool blocks : {false, true}) {
        toasts.clear();
        int holds = 0;
        int releases = 0;
        QStringList reports;
        QObject screen;
        std::function<void()> shoot;
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool) { toasts << text; };
        // Each hold returns the function that ends it. Counting both sides shows whether a hold is
        // still open: two holds and one release mean that the screen is held.
        deps.screen.hold = [&] {
            ++holds;
            return std::function<void()>([&] { ++releases; });
        };
        deps.screen.blocksCaptures = blocks;
        // Keeps the room's callback so that the test can play a screenshot whenever it likes, also
        // after the hold has ended.
        deps.screen.onScreenshot = [&](QObject*, std::function<void()> shot) { shoot = std::move(shot); };
        deps.screen.report = [&](const QString& id) { reports << id; };
        engine.burning = {QStringLiteral("42")};
        ChatRoomController c(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
        c.onInit();
        EXPECT_EQ(holds, 1) << blocks;
        EXPECT_TRUE(c.screenHeld()) << blocks;
        const QStringList told = blocks ? QStringList() : QStringList{zk::tr(QStringLiteral("chat_guard_unavailable"))};
        EXPECT_EQ(toasts, told) << "said once, only where captures are not kept out";
        ASSERT_TRUE(shoot);
        shoot();
        EXPECT_EQ(reports, QStringList{"42"});
        // Burn off: the hold goes and screenshots are not reported; on again: held again, not said again.
        Conversation conv;
        conv.convtype = 1;
        conv.id = QStringLiteral("42");
        // The fake's burning list is plain data and announces nothing. The change of the
        // conversations that follows makes the room look again, so the list has to be changed
        // first.
        engine.burning.clear();
        engine.convs.set({conv});
        EXPECT_EQ(releases, 1);
        // The callback stays registered after the release, so the room itself must check whether
        // the chat burns before it reports.
        shoot();
        EXPECT_EQ(reports.size(), 1);
        engine.burning = {QStringLiteral("42")};
        engine.convs.set({});
        EXPECT_EQ(holds, 2);
        EXPECT_EQ(toasts, told);
        c.onClose();
        // Closing gives back the second hold. Without that the screen would stay held after the
        // room is gone.
        EXPECT_EQ(releases, 2);
        EXPECT_FALSE(c.screenHeld());
    }
    // A group never burns: no hold.
    int holds = 0;
    ChatRoomDeps deps;
    deps.engine = &engine;
    deps.time = time.source();
    deps.screen.hold = [&] {
        ++holds;
        return std::function<void()>([] {});
    };
    // The group's id is in the burning list, so it is the conversation type that keeps the hold
    // away.
    engine.burning = {QStringLiteral("g1")};
    ChatRoomController g(deps, ChatRoomArgs{2, QStringLiteral("g1"), QString()});
    g.onInit();
    EXPECT_EQ(holds, 0);
    g.onClose();
}

TEST_F(ChatRoomControllerTest, TheDraftComesBackAndIsSavedTrimmedOnClose) {
    Conversation conv;
    conv.convtype = 1;
    conv.id = QStringLiteral("42");
    conv.draft = QStringLiteral("stored");
    engine.convs.set({conv});
    auto c = open();
    EXPECT_EQ(c->input().get(), QStringLiteral("stored"));
    c->setInput(QStringLiteral("  hi  "));
    c->onClose();
    EXPECT_EQ(engine.drafts, QStringList{"hi"});
    auto d = open();
    // An emptied input is saved as an empty draft rather than skipped; otherwise the earlier draft
    // would come back on the next visit.
    d->setInput(QString());
    d->onClose();
    EXPECT_EQ(engine.drafts, (QStringList{"hi", ""}));
}

TEST_F(ChatRoomControllerTest, AnEmptyIdLeavesTheRoomInert) {
    // onInit() does run here. With no id there is no conversation to ask for, so neither the
    // opening nor a later send may reach the engine.
    auto c = open(1, QString());
    EXPECT_TRUE(engine.historyCursors.isEmpty());
    EXPECT_TRUE(c->messages().get().isEmpty());
    c->setInput(QStringLiteral("x"));
    c->send();
    EXPECT_TRUE(engine.sent.isEmpty());
    c->onClose();
}

TEST_F(ChatRoomControllerTest, RouteArgumentsReadFromAPushedMap) {
    const ChatRoomArgs a = ChatRoomController::argsOf(Json{{"convtype", 2}, {"id", "g1"}});
    EXPECT_EQ(a.convtype, 2);
    EXPECT_EQ(a.id, QStringLiteral("g1"));
    // A missing convtype counts as 1, a direct chat, and a numeric id is turned into its string,
    // 42 into "42". An empty map gives an empty id, which leads to the inert room of the test
    // above.
    const ChatRoomArgs b = ChatRoomController::argsOf(Json{{"id", 42}, {"name", "Ann"}});
    EXPECT_EQ(b.convtype, 1);
    EXPECT_EQ(b.id, QStringLiteral("42"));
    EXPECT_EQ(b.name, QStringLiteral("Ann"));
    EXPECT_EQ(ChatRoomController::argsOf(Json()).id, QString());
}

TEST_F(ChatRoomControllerTest, ReadStatisticsComeForOwnNumberedGroupMessagesElseATellingToast) {
    struct Case {
        int type;
        ChatMessage m;
        bool shown;
    } cases[] = {
        {2, msg("5", "me", 5), true},
        {2, msg("local:a", "me", 0), false},
        {1, msg("5", "me", 5), false},
    };
    for (const Case& c : cases) {
        toasts.clear();
        auto room = open(c.type, c.type == 2 ? QStringLiteral("g1") : QStringLiteral("42"));
        QList<GroupReadStat> shown;
        // The room is the connection's context as well as its sender, so the connection ends with
        // the room and the lambda can't outlive the list it fills.
        QObject::connect(room.get(), &ChatRoomController::readStatReady, room.get(),
                         [&](const GroupReadStat& stat) { shown << stat; });
        test::await(room->showReadStat(c.m));
        EXPECT_EQ(shown.size(), c.shown ? 1 : 0) << c.type << c.m.id.toStdString();
        EXPECT_EQ(toasts, c.shown ? QStringList() : QStringList{"!" + zk::tr(QStringLiteral("chat_read_unavailable"))});
    }
    // The menu offers them only where they can come.
    auto group = open(2, QStringLiteral("g1"));
    // The same message 5 is asked about twice with different senders, so the sender alone makes
    // the difference. For 77's message the recall entry is missing as well.
    EXPECT_TRUE(group->menuOf(msg("5", "me", 5)).contains(MessageAction::readStat));
    EXPECT_FALSE(group->menuOf(msg("5", "77", 5)).contains(MessageAction::readStat));
    EXPECT_FALSE(group->menuOf(msg("5", "77", 5)).contains(MessageAction::recall));
}

}  // namespace
}  // namespace zk
