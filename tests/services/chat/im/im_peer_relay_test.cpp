// The test peer's IM socket as the engine's tests rely on it, driven through
// ImSocket: relays, acknowledgements, rejections, receipts and scripting.
#include "services/chat/im/im_socket.h"

#include "services/chat/im/im_socket_fixture.h"

namespace zk {
namespace {

using test::binaryJson;
using test::EventLog;

// Account 1001 is online with two sockets, a and a2, and account 1002 with one, b. That is the
// smallest setup that tells the sending socket, the sender's other device and the peer apart.
class ImPeerRelayTest : public test::ImSocketFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ImSocketFixture::SetUp());
        a = online(QStringLiteral("tok-a"));
        a2 = online(QStringLiteral("tok-a2"));  // the same account on another device
        b = online(QStringLiteral("tok-b"));
        // The logs start after all three sockets are online, so index 0 is the first event a test
        // causes. They refer to the sockets and are declared after them, so they are destroyed
        // first.
        logA = std::make_unique<EventLog>(*a);
        logA2 = std::make_unique<EventLog>(*a2);
        logB = std::make_unique<EventLog>(*b);
    }

    // Waits for the total number of events since the log began, not for n new ones: after one
    // event, waiting for the next means asking for 2.
    static bool waitFor(EventLog& log, int n) { return settle([&] { return log.events.size() >= n; }); }

    std::unique_ptr<ImSocket> a, a2, b;
    std::unique_ptr<EventLog> logA, logA2, logB;
};

TEST_F(ImPeerRelayTest, AChatIsPushedToThePeerAndTheSendersOtherDevicesAndAcked) {
    // The length keeps the leading zero byte: 2 bytes and the 11 of "sealed body" make 13. Bytes
    // that are not text show that the content passes through as binary.
    const QByteArray sealed("\x00\xffsealed body", 13);
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", "1002"}, {"kind", 1}, {"cid", "local:k-1"}, {"extra", "{}"},
                         {"content", binaryJson(sealed)}}));
    ASSERT_TRUE(waitFor(*logB, 1));
    ASSERT_TRUE(waitFor(*logA, 1));
    ASSERT_TRUE(waitFor(*logA2, 1));
    const Json push = logB->events[0];
    EXPECT_EQ(push.value("type", ""), "push");
    EXPECT_EQ(push.value("from", ""), "1001");
    EXPECT_EQ(push.value("to", ""), "1002");
    EXPECT_EQ(push.value("kind", 0), 1);
    EXPECT_EQ(push.value("seq", 0), 1);
    EXPECT_EQ(push.value("extra", ""), "{}");
    EXPECT_EQ(push.value("content", Json()), binaryJson(sealed));  // untouched
    // The sender's other device gets the very same push as the peer, so both store the message
    // under one id and seq.
    EXPECT_EQ(logA2->events[0], push);

    const Json ack = logA->events[0];
    EXPECT_EQ(ack.value("type", ""), "ack");
    EXPECT_EQ(ack.value("seq", 0), 1);
    // The ack ties the sender's own cid to the id the peer gave out, which is the id the other
    // sockets saw in the push.
    EXPECT_EQ(ack["params"], (Json{{"message_id", push["id"]}, {"cid", "local:k-1"}}));

    // The next message of the conversation, from either side, takes the next seq and a larger id.
    ASSERT_TRUE(b->send({{"type", "chat"}, {"to", "1001"}, {"kind", 1}, {"content", binaryJson("x")}}));
    ASSERT_TRUE(waitFor(*logA, 2));
    EXPECT_EQ(logA->events[1].value("seq", 0), 2);
    // Ids are strings and are compared as text here, which gives the order of the numbers as long
    // as they have the same count of digits.
    EXPECT_GT(logA->events[1].value("id", "").compare(push.value("id", "")), 0);
    // The two accounts are passed in the other order than the first chat was sent, and the counter
    // is still at 2: both directions share one conversation.
    EXPECT_EQ(im.seqOf(peer::ImPeer::directKey("1002", "1001")), 2);
}

// The scripted rejection applies to one message only. The sender learns of it by cid, and the next
// chat goes through as usual.
TEST_F(ImPeerRelayTest, AScriptedRejectionAnswersErrorAndRelaysNothing) {
    im.rejectNext(QStringLiteral("im.not_friends"));
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", "1002"}, {"cid", "local:k-2"}, {"content", binaryJson("x")}}));
    ASSERT_TRUE(waitFor(*logA, 1));
    EXPECT_EQ(logA->events[0],
              (Json{{"type", "error"}, {"params", {{"cid", "local:k-2"}, {"code", "im.not_friends"}}}}));
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", "1002"}, {"cid", "local:k-3"}, {"content", binaryJson("y")}}));
    ASSERT_TRUE(waitFor(*logB, 1));
    // Leaves time for the rejected message to turn up after all, so the count of 1 means
    // something.
    drain();
    ASSERT_EQ(logB->events.size(), 1);
    EXPECT_EQ(logB->events[0].value("cid", ""), "local:k-3");
    // The rejected message used up no seq, so the first one relayed still gets 1.
    EXPECT_EQ(logB->events[0].value("seq", 0), 1);
}

TEST_F(ImPeerRelayTest, AGroupChatReachesEveryMemberButTheSendingSocket) {
    // Both accounts are members, so 1001 receives the push on both sockets. The only socket of
    // 1002 is the one that sends, and it gets the ack in its place.
    im.setGroup(QStringLiteral("77"), {QStringLiteral("1001"), QStringLiteral("1002")});
    ASSERT_TRUE(b->send({{"type", "group_chat"}, {"group_id", "77"}, {"kind", 1}, {"at", {"1001"}},
                         {"content", binaryJson("g")}}));
    ASSERT_TRUE(waitFor(*logA, 1));
    ASSERT_TRUE(waitFor(*logA2, 1));
    ASSERT_TRUE(waitFor(*logB, 1));
    EXPECT_EQ(logA->events[0].value("group_id", ""), "77");
    EXPECT_EQ(logA->events[0].value("from", ""), "1002");
    EXPECT_EQ(logA->events[0]["at"], Json::array({"1001"}));
    EXPECT_EQ(logA->events[0].value("seq", 0), 1);
    EXPECT_EQ(logB->events[0].value("type", ""), "ack");
    EXPECT_EQ(im.seqOf(QStringLiteral("2:77")), 1);
}

// The sender names the chat by the receiver's id, which would be wrong on the other side. The
// relay therefore drops id and adds from, and for a read it also moves seq from params to the top
// level. ImReceipts relies on that shape.
TEST_F(ImPeerRelayTest, ReceiptsTypingAndStaleKeysAreRelayedWithTheSender) {
    a->send({{"type", "read"}, {"params", {{"convtype", 1}, {"id", "1002"}, {"seq", 5}}}});
    a->send({{"type", "delivered"}, {"params", {{"convtype", 1}, {"id", "1002"}, {"msgid", "100007"}}}});
    a->send({{"type", "typing"}, {"to", "1002"}});
    a->send({{"type", "keys_stale"}, {"to", "1002"}, {"group_id", "77"}});
    ASSERT_TRUE(waitFor(*logB, 4));
    EXPECT_EQ(logB->events[0], (Json{{"type", "read"}, {"from", "1001"}, {"seq", 5}, {"params", {{"convtype", 1}}}}));
    EXPECT_EQ(logB->events[1],
              (Json{{"type", "delivered"}, {"from", "1001"}, {"params", {{"convtype", 1}, {"msgid", "100007"}}}}));
    EXPECT_EQ(logB->events[2], (Json{{"type", "typing"}, {"from", "1001"}}));
    EXPECT_EQ(logB->events[3], (Json{{"type", "keys_stale"}, {"from", "1001"}, {"group_id", "77"}}));
    drain();
    // Receipts and typing go to the peer alone, unlike a chat, which the sender's other device
    // gets as well.
    EXPECT_TRUE(logA2->events.isEmpty());
}

// A held frame counts as received but has no effect yet. Tests use this to look at a message while
// it is still being sent.
TEST_F(ImPeerRelayTest, HeldFramesAreActedOnWhenReleased) {
    im.hold();
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", "1002"}, {"cid", "local:h"}, {"content", binaryJson("x")}}));
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")) == 1; }));
    drain();
    EXPECT_TRUE(logA->events.isEmpty());
    EXPECT_TRUE(logB->events.isEmpty());
    im.release();
    ASSERT_TRUE(waitFor(*logA, 1));
    EXPECT_EQ(logA->events[0].value("type", ""), "ack");
    ASSERT_TRUE(waitFor(*logB, 1));
}

TEST_F(ImPeerRelayTest, ScriptedPushesReachEverySocketOfTheAccount) {
    // The scripting calls return how many sockets they reached, here 2 for account 1001 and 1 for
    // account 1002.
    EXPECT_EQ(im.pushSync(QStringLiteral("1001")), 2);
    EXPECT_EQ(im.push(QStringLiteral("1002"), {{"type", "recall"}, {"from", "1001"}}), 1);
    ASSERT_TRUE(waitFor(*logA, 1));
    ASSERT_TRUE(waitFor(*logA2, 1));
    ASSERT_TRUE(waitFor(*logB, 1));
    EXPECT_EQ(logA->types(), QStringList{QStringLiteral("sync")});
    EXPECT_EQ(logB->types(), QStringList{QStringLiteral("recall")});
    // Dropping closes both sockets of 1001 and leaves the other account's connection alone.
    EXPECT_EQ(im.drop(QStringLiteral("1001")), 2);
    ASSERT_TRUE(settle([&] { return !a->isOnline() && !a2->isOnline(); }));
    EXPECT_TRUE(b->isOnline());
    EXPECT_EQ(im.openConnections(), 1);
}

}  // namespace
}  // namespace zk
