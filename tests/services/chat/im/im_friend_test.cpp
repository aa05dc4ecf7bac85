// The peer's scripted friend as a client sees it through ImSocket: its
// messages arrive as pushes, the client's chats to it come back receipted,
// and it answers texts only once it can open them.
#include "peer/im_friend.h"

#include "services/chat/im/im_socket_fixture.h"

namespace zk {
namespace {

using test::binaryJson;
using test::EventLog;

class ImFriendTest : public test::ImSocketFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ImSocketFixture::SetUp());
        imFriend = std::make_unique<peer::ImFriend>(im, [this] { return ms; });
        imFriend->setPace(0);  // each step on the next turn of the event loop
        friendSn = imFriend->befriend(QStringLiteral("1001"));
    }

    static bool waitFor(EventLog& log, int n) { return settle([&] { return log.events.size() >= n; }); }

    qint64 ms = 1'766'000'000'000;  // 2025-12-17 19:33:20 UTC
    std::unique_ptr<peer::ImFriend> imFriend;
    QString friendSn;
};

TEST_F(ImFriendTest, TheFriendsMessageIsPushedToEverySocketOfTheAccount) {
    auto a = makeSocket(QStringLiteral("tok-a"));
    EventLog logA(*a);
    test::await(a->connect());
    // The greeting of the first connection: typing, then the message.
    ASSERT_TRUE(waitFor(logA, 2));
    auto a2 = online(QStringLiteral("tok-a2"));
    auto b = online(QStringLiteral("tok-b"));
    EventLog logA2(*a2), logB(*b);
    EXPECT_EQ(logA.types(), (QStringList{QStringLiteral("typing"), QStringLiteral("push")}));
    EXPECT_EQ(logA.events[0], (Json{{"type", "typing"}, {"from", toStd(friendSn)}}));
    const Json greeting = logA.events[1];
    EXPECT_EQ(greeting.value("from", ""), toStd(friendSn));
    EXPECT_EQ(greeting.value("to", ""), "1001");
    EXPECT_EQ(greeting.value("kind", 0), 1);
    EXPECT_EQ(greeting.value("seq", 0), 1);
    EXPECT_EQ(greeting.value("content", Json()),
              binaryJson(QByteArrayLiteral("Hi, I'm Echo, your test friend on this server. Write to me any time.")));

    const QString id = imFriend->write(QStringLiteral("1001"), QStringLiteral("Zdravo, 你好"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(waitFor(logA, 3));
    ASSERT_TRUE(waitFor(logA2, 1));
    const Json push = logA.events[2];
    EXPECT_EQ(push.value("id", ""), toStd(id));
    EXPECT_EQ(push.value("seq", 0), 2);
    EXPECT_EQ(push.value("content", Json()), binaryJson(QStringLiteral("Zdravo, 你好").toUtf8()));  // a plain body
    EXPECT_EQ(logA2.events, QList<Json>{push});
    // Another account has a friend of its own, who greets it.
    const QString friendOfB = imFriend->friendOf(QStringLiteral("1002"));
    EXPECT_FALSE(friendOfB.isEmpty());
    EXPECT_NE(friendOfB, friendSn);
    ASSERT_TRUE(waitFor(logB, 2));
    drain();
    EXPECT_EQ(logB.types(), (QStringList{QStringLiteral("typing"), QStringLiteral("push")}));
    EXPECT_EQ(logB.events[1].value("from", ""), toStd(friendOfB));
    EXPECT_EQ(logB.events[1].value("seq", 0), 1);

    // What the "/im/" endpoints list: the friend, the conversation, both messages.
    const Json contact = imFriend->friendJson(QStringLiteral("1001"));
    EXPECT_EQ(contact.value("sn", ""), toStd(friendSn));
    EXPECT_EQ(contact.value("state", 0), 1);
    const Json conv = imFriend->conversationJson(QStringLiteral("1001"));
    EXPECT_EQ(conv.value("convtype", 0), 1);
    EXPECT_EQ(conv.value("id", ""), toStd(friendSn));
    EXPECT_EQ(conv.value("seq", 0), 2);
    EXPECT_EQ(conv.value("unread", 0), 2);
    EXPECT_EQ(conv.value("lastmsgid", ""), toStd(id));
    EXPECT_EQ(conv.value("lastmsgtime", ""), "2025-12-18 03:33:20.000");  // the server's zone, no mark
    const auto messages = imFriend->messages(QStringLiteral("1001"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].body, QStringLiteral("Zdravo, 你好").toUtf8());

    // A reconnect is not greeted again.
    im.drop(QStringLiteral("1001"));
    ASSERT_TRUE(settle([&] { return im.openConnections(QStringLiteral("1001")) == 0; }));
    auto again = makeSocket(QStringLiteral("tok-a"));
    EventLog logAgain(*again);
    test::await(again->connect());
    imFriend->write(QStringLiteral("1001"), QStringLiteral("after"));
    ASSERT_TRUE(waitFor(logAgain, 1));
    drain();
    EXPECT_EQ(logAgain.types(), QStringList{QStringLiteral("push")});
}

TEST_F(ImFriendTest, ChatsToTheFriendAreReceiptedAndTextsAnsweredOnceTheyOpen) {
    auto a = makeSocket(QStringLiteral("tok-a"));
    EventLog logA(*a);
    test::await(a->connect());
    ASSERT_TRUE(waitFor(logA, 2));  // the greeting
    logA.events.clear();

    // Without the sealing of texts: an ack, delivered with the server id, read with the seq; no answer.
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", toStd(friendSn)}, {"kind", 1}, {"cid", "local:f-1"},
                         {"content", binaryJson("sealed for the friend")}}));
    ASSERT_TRUE(waitFor(logA, 3));
    ASSERT_EQ(logA.types(), (QStringList{QStringLiteral("ack"), QStringLiteral("delivered"), QStringLiteral("read")}));
    const Json ack = logA.events[0];
    const Json id = ack["params"]["message_id"];
    EXPECT_EQ(logA.events[1], (Json{{"type", "delivered"}, {"from", toStd(friendSn)}, {"params", {{"convtype", 1}, {"msgid", id}}}}));
    EXPECT_EQ(logA.events[2], (Json{{"type", "read"}, {"from", toStd(friendSn)}, {"seq", 2}, {"params", {{"convtype", 1}}}}));
    drain();
    EXPECT_EQ(logA.events.size(), 3);

    // With it: the friend opens the text, types and answers, sealed for the account.
    imFriend->setSealing({[](const QString& sn, const QByteArray& body) -> std::optional<QString> {
                              if (sn != QStringLiteral("1001") || !body.startsWith("sealed:")) return std::nullopt;
                              return QString::fromUtf8(body.mid(7));
                          },
                          [](const QString&, const QString& text) { return "sealed:" + text.toUtf8(); }});
    logA.events.clear();
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", toStd(friendSn)}, {"kind", 1}, {"content", binaryJson("sealed:ping")}}));
    ASSERT_TRUE(waitFor(logA, 5));
    EXPECT_EQ(logA.types(), (QStringList{QStringLiteral("ack"), QStringLiteral("delivered"), QStringLiteral("read"),
                                         QStringLiteral("typing"), QStringLiteral("push")}));
    EXPECT_EQ(logA.events[4].value("content", Json()), binaryJson("sealed:You wrote: ping"));
    EXPECT_EQ(logA.events[4].value("seq", 0), 4);

    // A body it cannot open, or another kind, is only receipted.
    logA.events.clear();
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", toStd(friendSn)}, {"kind", 1}, {"content", binaryJson("opaque")}}));
    ASSERT_TRUE(a->send({{"type", "chat"}, {"to", toStd(friendSn)}, {"kind", 2}, {"content", binaryJson("sealed:img")}}));
    ASSERT_TRUE(waitFor(logA, 6));
    drain();
    EXPECT_EQ(logA.events.size(), 6);
    EXPECT_FALSE(logA.types().contains(QStringLiteral("push")));

    // The account's read report moves the conversation's read position.
    EXPECT_EQ(imFriend->conversationJson(QStringLiteral("1001")).value("unread", 0), 2);
    ASSERT_TRUE(a->send({{"type", "read"}, {"params", {{"convtype", 1}, {"id", toStd(friendSn)}, {"seq", 4}}}}));
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("read")) == 1; }));
    EXPECT_EQ(imFriend->conversationJson(QStringLiteral("1001")).value("unread", -1), 0);
    EXPECT_EQ(imFriend->messages(QStringLiteral("1001")).size(), 6);
}

}  // namespace
}  // namespace zk
