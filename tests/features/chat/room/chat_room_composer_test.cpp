// The chat room's composer over an engine in memory: typed texts through the
// outbox, the input's limits, the resend of failed messages, contact cards,
// and the reply target a directly sent bubble takes.
#include "features/chat/room/chat_room_composer.h"

#include "core/json.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/room_parts.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::idsOf;
using test::msg;
using test::RoomParts;

// Engine and clock are declared in the fixture, so they outlive the rooms that tests build on
// them, even one that is destroyed in the middle of a send.
class ChatRoomComposerTest : public ::testing::Test {
protected:
    // The key under which the fake engine stores a conversation: type, colon, peer. Type 1 matches
    // the room RoomParts builds when given no type or peer, and type 2 matches the group g1.
    QString key(int type = 1) const { return type == 2 ? QStringLiteral("2:g1") : QStringLiteral("1:42"); }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
};

TEST_F(ChatRoomComposerTest, ATextGoesPendingThenSettlesByTheEnginesAnswer) {
    struct Case {
        const char* name;
        SendOutcome outcome;
        bool pending;
        bool failed;
    };
    // Queued leaves the message pending without an error, while sent and failed both end the
    // pending state.
    for (const Case& k : QList<Case>{{"sent", SendOutcome::sent, false, false},
                                      {"queued", SendOutcome::queued, true, false},
                                      {"failed", SendOutcome::failed, false, true}}) {
        engine.outcome = k.outcome;
        // The gate was opened at the end of the previous round, so it has to be closed again for
        // the pending state to be seen.
        engine.sendGate.closed = true;
        // The engine is shared by the rounds. A message left from the last one would be loaded by
        // open and spoil the counts of one.
        engine.stored.clear();
        RoomParts room(engine, time.source());
        room.open();
        ChatRoomComposer& c = *room.composer;
        c.setInput(QStringLiteral("  hi there  "));
        c.send();
        ASSERT_EQ(room.timeline->messages().get().size(), 1) << k.name;
        // Taken as a copy, because the list changes when the engine answers and the id is still
        // needed to find the message afterwards.
        const ChatMessage local = room.timeline->messages().get().last();
        EXPECT_TRUE(local.pending) << k.name;
        EXPECT_EQ(local.content, QStringLiteral("hi there")) << k.name;
        EXPECT_EQ(local.fromsn, QStringLiteral("me")) << k.name;
        // The input empties at Send and not at the engine's answer, which is still held back here.
        EXPECT_EQ(c.input().get(), QString()) << k.name;
        EXPECT_EQ(engine.stored[key()].size(), 1) << k.name;  // stored before it goes
        // A second submit while the first runs does nothing.
        c.setInput(QStringLiteral("again"));
        c.send();
        // The refused text stays in the input, so the user loses nothing typed during a send.
        EXPECT_EQ(c.input().get(), QStringLiteral("again")) << k.name;
        engine.sendGate.open();
        ASSERT_TRUE(test::spinUntil([&] { return !c.sending().get(); })) << k.name;
        // The settled message is still found under its local id: the bubble is updated and not
        // replaced.
        const ChatMessage* now = room.find(local.id);
        ASSERT_TRUE(now) << k.name;
        EXPECT_EQ(now->pending, k.pending) << k.name;
        EXPECT_EQ(now->failed, k.failed) << k.name;
        // The stored copy has to follow the one on screen, or a reopened room would show another
        // state.
        EXPECT_EQ(engine.stored[key()].last().failed, k.failed) << k.name;
        EXPECT_FALSE(c.sending().get()) << k.name;
        // A failed send shows on its bubble and raises no toast.
        EXPECT_TRUE(room.toasts.isEmpty()) << k.name;
    }
}

TEST_F(ChatRoomComposerTest, ATextSentAsItsRoomClosesStillGoesToTheEngine) {
    engine.outcome = SendOutcome::queued;
    // Held by pointer so that the room can be destroyed while its send is still running.
    auto room = std::make_unique<RoomParts>(engine, time.source(), 2, QStringLiteral("g1"));
    room->open();
    // Stops the send at the storing of the message, the step before the engine gets it. That is
    // the moment at which closing the room could lose the text.
    engine.putGate.closed = true;
    room->composer->setInput(QStringLiteral("bye all"));
    room->composer->send();
    // Makes sure the write has begun and is waiting before the room is closed.
    ASSERT_EQ(engine.putGate.waiting, 1);
    room->close();
    room.reset();
    engine.putGate.open();
    // Composer and timeline are gone by now, so the rest of the send has to run without them.
    ASSERT_TRUE(test::spinUntil([&] { return engine.sent.size() == 1; }));
    EXPECT_EQ(engine.sent[0].content, QStringLiteral("bye all"));
    ASSERT_EQ(engine.stored[key(2)].size(), 1);
    // The stored message and the outgoing one share the local id, which ties a later answer to the
    // right copy.
    EXPECT_EQ(engine.stored[key(2)][0].id, engine.sent[0].localId);
    EXPECT_TRUE(engine.stored[key(2)][0].pending);
}

TEST_F(ChatRoomComposerTest, TooLongOrBlankTextsAreRefusedAndKept) {
    RoomParts room(engine, time.source());
    ChatRoomComposer& c = *room.composer;
    // Within the input's 3,000 characters, beyond 3,000 code points: refused at Send.
    const QString marked = QStringLiteral("e\u0301").repeated(1501);
    c.setInput(marked);
    c.send();
    EXPECT_EQ(room.toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("chat_too_long"))});
    EXPECT_EQ(c.input().get(), marked);
    c.setInput(QStringLiteral("   "));
    c.send();
    // The blank text is kept as typed. Trimming applies to what is sent and not to the input
    // itself.
    EXPECT_EQ(c.input().get(), QStringLiteral("   "));
    EXPECT_TRUE(engine.sent.isEmpty());
    // Exactly 3000 is still allowed, so the limit is inclusive.
    c.setInput(QString(3000, QLatin1Char('a')));
    c.send();
    EXPECT_EQ(engine.sent.size(), 1);
}

TEST_F(ChatRoomComposerTest, AResentTextWaitsForTheRunningSendAndIsNeverDropped) {
    ChatMessage failed = msg("local:old", "me", 0, QStringLiteral("lost?"));
    failed.failed = true;
    engine.stored[key()] = {failed};
    RoomParts room(engine, time.source());
    room.open();
    engine.sendGate.closed = true;
    room.composer->setInput(QStringLiteral("first"));
    room.composer->send();
    ASSERT_TRUE(room.composer->sending().get());
    // Run detached because the resend waits for the send held at the gate. Awaiting it here would
    // block the test before it reaches the line that opens the gate.
    runDetached(room.composer->resend(*room.find(QStringLiteral("local:old"))));
    // The old bubble disappears as soon as the resend is asked for, though its text has not
    // reached the engine yet.
    EXPECT_FALSE(room.find(QStringLiteral("local:old")));
    EXPECT_EQ(engine.sent.size(), 1);
    engine.sendGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return engine.sent.size() == 2; }));
    EXPECT_EQ(engine.sent[1].content, QStringLiteral("lost?"));
    // A resent text goes out as a new message with a new local id, unlike a card, which keeps its
    // own.
    EXPECT_NE(engine.sent[1].localId, QStringLiteral("local:old"));
    // The stored failed copy went with it: reopening shows one message, not two.
    EXPECT_FALSE(idsOf(engine.stored[key()]).contains(QStringLiteral("local:old")));
}

TEST_F(ChatRoomComposerTest, AResentTextKeepsItsReplyTargetAndMentionsAndLeavesTheCurrentReply) {
    ChatMessage failed = msg("local:old", "me", 0, QStringLiteral("@Ann @all see above"));
    failed.failed = true;
    failed.replyto = QStringLiteral("5");
    failed.at = {QStringLiteral("77")};
    failed.atAll = true;
    // Message 5 is what the failed text answered and 6 is what the reply bar will hold, so a
    // mix-up of the two shows in the ids.
    engine.stored[key(2)] = {msg("5", "77", 1), msg("6", "77", 2), failed};
    RoomParts room(engine, time.source(), 2, QStringLiteral("g1"));
    room.open();
    ChatRoomComposer& c = *room.composer;
    c.startReply(*room.find(QStringLiteral("6")));
    // Awaited to its end, as no gate is closed and no other send is running.
    test::await(c.resend(*room.find(QStringLiteral("local:old"))));
    ASSERT_EQ(engine.sent.size(), 1);
    EXPECT_EQ(engine.sent[0].content, failed.content);
    EXPECT_EQ(engine.sent[0].replyTo, QStringLiteral("5"));
    EXPECT_EQ(engine.sent[0].at, QStringList{"77"});
    EXPECT_TRUE(engine.sent[0].atAll);
    ASSERT_TRUE(c.replyTo().get()) << "the reply being written stays";
    EXPECT_EQ(c.replyTo().get()->id, QStringLiteral("6"));
    // The new copy carries them too, should it fail again.
    const ChatMessage* again = room.find(engine.sent[0].localId);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->replyto, QStringLiteral("5"));
    EXPECT_EQ(again->at, QStringList{"77"});
    EXPECT_TRUE(again->atAll);
}

TEST_F(ChatRoomComposerTest, AResentCardKeepsItsIdAndReplyTargetAndLeavesTheCurrentReply) {
    ChatMessage card = msg("local:c1", "me", 0, QStringLiteral("{\"sn\":\"9\"}"));
    card.kind = MsgKind::card;
    card.failed = true;
    card.replyto = QStringLiteral("5");
    engine.stored[key()] = {msg("5", "42", 1), msg("6", "42", 2), card};
    RoomParts room(engine, time.source());
    room.open();
    ChatRoomComposer& c = *room.composer;
    c.startReply(*room.find(QStringLiteral("6")));
    test::await(c.resend(*room.find(QStringLiteral("local:c1"))));
    ASSERT_EQ(engine.direct.size(), 1);
    // Keeping the id lets the server recognise a card it had already received before the failure
    // was reported.
    EXPECT_EQ(engine.direct[0].cid, QStringLiteral("local:c1"));
    EXPECT_EQ(engine.direct[0].replyTo, QStringLiteral("5"));
    EXPECT_EQ(engine.direct[0].kind, MsgKind::card);
    ASSERT_TRUE(c.replyTo().get());
    EXPECT_EQ(c.replyTo().get()->id, QStringLiteral("6"));
    // The same bubble is updated in place, so it is still found under its old id, now without the
    // failed mark.
    EXPECT_FALSE(room.find(QStringLiteral("local:c1"))->failed);
    // The server already had it: its ack without a seq starts a catch-up.
    const int before = engine.historyCursors.size();
    // The last value is the seq. Zero gives the message no place in the conversation's order, so
    // the room has to ask for history once more.
    Q_EMIT engine.acked(ImAck{QStringLiteral("7"), QStringLiteral("local:c1"), 0});
    EXPECT_EQ(engine.historyCursors.size(), before + 1);
}

TEST_F(ChatRoomComposerTest, ACardNamesTheContactAndTakesTheReply) {
    engine.stored[key()] = {msg("5", "42", 1)};
    RoomParts room(engine, time.source());
    room.open();
    ChatRoomComposer& c = *room.composer;
    c.startReply(*room.find(QStringLiteral("5")));
    Friend f;
    f.sn = QStringLiteral("77");
    // The quotes in the name check that the card's JSON is escaped. Text put together by hand
    // would break at the first one.
    f.name = QStringLiteral("Ann \"A\"");
    test::await(c.sendCard(f));
    ASSERT_EQ(engine.direct.size(), 1);
    EXPECT_EQ(engine.direct[0].kind, MsgKind::card);
    EXPECT_EQ(engine.direct[0].replyTo, QStringLiteral("5"));
    const std::optional<Json> card = parseJson(engine.direct[0].content.toUtf8());
    ASSERT_TRUE(card && card->is_object());
    EXPECT_EQ(jsonText(*card), QStringLiteral("{\"sn\":\"77\",\"name\":\"Ann \\\"A\\\"\"}"));
    // Sending the card used up the reply, so the next message does not answer message 5 as well.
    EXPECT_FALSE(c.replyTo().get());
}

TEST_F(ChatRoomComposerTest, ThePickedFriendsCardGoesAndADismissedPickerSendsNothing) {
    Friend ann;
    ann.sn = QStringLiteral("7");
    ann.name = QStringLiteral("Ann");
    engine.friendList.set({ann});
    // Read by the picker at each call, so the test can change the choice between two runs. Left
    // empty, it stands for a dismissed picker.
    std::optional<Friend> answer;
    QString askedPeer;
    const Rx<QList<Friend>>* askedList = nullptr;
    ChatRoomComposerDeps deps;
    // The lambda refers to the locals above. They are declared before the room, so they are still
    // alive whenever it calls the picker.
    deps.pickCard = [&](const Rx<QList<Friend>>& friends, QString peer) -> QCoro::Task<std::optional<Friend>> {
        askedList = &friends;
        askedPeer = peer;
        co_return answer;
    };
    RoomParts room(engine, time.source(), 1, QStringLiteral("42"), {}, deps);
    room.open();
    ChatRoomComposer& c = *room.composer;
    ASSERT_TRUE(c.canPickCard());
    // Dismissed: nothing goes.
    test::await(c.pickAndSendCard());
    EXPECT_EQ(askedPeer, QStringLiteral("42"));
    // Compares addresses: the picker gets the engine's own observable list and not a snapshot of
    // it.
    EXPECT_EQ(askedList, &engine.friendList);
    EXPECT_TRUE(engine.direct.isEmpty());
    // Picked: that friend's card.
    answer = ann;
    test::await(c.pickAndSendCard());
    ASSERT_EQ(engine.direct.size(), 1);
    EXPECT_EQ(engine.direct[0].kind, MsgKind::card);
    EXPECT_EQ(engine.direct[0].content, QStringLiteral("{\"sn\":\"7\",\"name\":\"Ann\"}"));
    // A room without a picker offers no card entry.
    RoomParts plain(engine, time.source());
    EXPECT_FALSE(plain.composer->canPickCard());
}

// A bubble sent directly (a location, a card, a transfer) answers the reply
// bar's target and takes it, unless it is given its own (a resend).
TEST_F(ChatRoomComposerTest, ADirectBubbleTakesTheReplyBarsTargetUnlessGivenItsOwn) {
    // An unset given and an empty one differ: unset falls back to the reply bar, while an empty id
    // means that the bubble answers nothing and leaves the bar alone.
    struct Case {
        const char* name;
        std::optional<QString> given;
        QString answers;
        bool barStays;
    };
    for (const Case& k : QList<Case>{{"the bar's", std::nullopt, QStringLiteral("6"), false},
                                      {"its own", QStringLiteral("5"), QStringLiteral("5"), true},
                                      {"none of its own", QString(), QString(), true}}) {
        // Resets the stored messages and the record of direct sends, as the engine is shared by
        // the rows and each expects a single send.
        engine.stored[key()] = {msg("5", "42", 1), msg("6", "42", 2)};
        engine.direct.clear();
        RoomParts room(engine, time.source());
        room.open();
        ChatRoomComposer& c = *room.composer;
        c.startReply(*room.find(QStringLiteral("6")));
        ChatRoomComposer::BubbleSend how;
        how.replyId = k.given;
        const SendResult r = test::await(c.sendWithBubble(MsgKind::card, QStringLiteral("{\"sn\":\"9\"}"), how));
        EXPECT_EQ(r, SendResult::sent) << k.name;
        ASSERT_EQ(engine.direct.size(), 1) << k.name;
        EXPECT_EQ(engine.direct[0].replyTo, k.answers) << k.name;
        // The local bubble must carry the same target as the outgoing message, so that the quote
        // on screen matches what the others get.
        EXPECT_EQ(room.timeline->messages().get().last().replyto, k.answers) << k.name;
        // The bar is cleared just when its target was used. A resend with its own target must not
        // cancel the reply the user is writing.
        EXPECT_EQ(c.replyTo().get().has_value(), k.barStays) << k.name;
    }
}

}  // namespace
}  // namespace zk
