// The IM service against the test peer: start and stop per account, the
// cursor sync, pushed messages and the socket's other events.
#include "services/chat/im/im_service.h"

#include "models/chat/im/conv_order.h"
#include "services/chat/im/im_service_fixture.h"
#include "services/chat/im/im_socket_fixture.h"

#include <QSignalSpy>

#include <utility>

namespace zk {
namespace {

class ImServiceTest : public test::ImServiceFixture {
protected:
    // Starts IM and waits until its first sync has finished.
    void startAndSync() {
        test::await(service->start());
        ASSERT_TRUE(service->socket().isOnline());
        ASSERT_TRUE(settle([&] { return imHttp.callsOf(QStringLiteral("/im/group/invites")) >= 1 && !service->syncing().get(); }));
    }
    QStringList sincesOf(const QString& path) const {
        QStringList out;
        for (const auto& c : imHttp.calls())
            if (c.path == path) out << jsonText(c.body.value("since", Json()));
        return out;
    }
    // A message pushed to account 1001, its body as the frame's blob.
    void pushMessage(const QString& id, const QString& from, const QString& to, qint64 seq, const QByteArray& body) {
        Json e{{"type", "push"}, {"id", toStd(id)}, {"from", toStd(from)}, {"to", toStd(to)}, {"kind", 1}};
        if (seq > 0) e["seq"] = seq;
        ASSERT_EQ(im.push(QStringLiteral("1001"), e, {body}), 1);
    }
};

TEST_F(ImServiceTest, StartConnectsWithTheTokenAndSyncsEveryListByCursor) {
    imHttp.pageSize = 2;
    for (const char* id : {"1002", "1003", "1004"}) imHttp.putConversation("1001", conv(1, id));
    imHttp.putFriend("1001", Json{{"sn", "1002"}, {"name", "b"}, {"state", 1}});
    imHttp.setRequests("1001", {Json{{"id", "r1"}, {"sn", "1005"}}});
    imHttp.setInvites("1001", {Json{{"id", "i1"}, {"groupid", "77"}, {"kind", 2}}});
    ASSERT_NO_FATAL_FAILURE(startAndSync());

    EXPECT_EQ(im.upgradeTokens().last(), QByteArray("tok-a"));
    // Pages of two: "" then the cursor of the first page, then one that finds nothing new.
    EXPECT_EQ(sincesOf(QStringLiteral("/im/conv/list")), (QStringList{"", "2", "3"}));
    EXPECT_EQ(service->conversations().get().size(), 3);
    ASSERT_EQ(service->friends().get().size(), 1);
    EXPECT_EQ(service->friends().get().first().sn, QStringLiteral("1002"));
    ASSERT_EQ(service->requests().get().size(), 1);
    ASSERT_EQ(service->groupInvites().get().size(), 1);
    EXPECT_EQ(test::await(store->cursor(QStringLiteral("convs"))), QStringLiteral("3"));

    // The next sync asks only for what changed since.
    imHttp.clearCalls();
    imHttp.putConversation("1001", conv(1, "1006"));
    test::await(service->syncConversations());
    EXPECT_EQ(sincesOf(QStringLiteral("/im/conv/list")), (QStringList{"3", "5"}));
    EXPECT_EQ(service->conversations().get().size(), 4);
}

TEST_F(ImServiceTest, PagingStopsAtAStuckCursorAnEmptyPageOrFiftyPages) {
    struct Case {
        const char* name;
        int conversations;
        bool stuck;
        int requests;
        QString cursor;
        int listed;
    };
    const std::vector<Case> cases = {
        {"stuck cursor: one page", 3, true, 1, "", 1},
        {"empty first page: nothing kept", 0, false, 1, "", 0},
        {"sixty pages: fifty asked, the fiftieth cursor kept", 60, false, 50, "50", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        imHttp = peer::ImHttpPeer();
        imHttp.install(http);
        imHttp.pageSize = 1;
        imHttp.repeatCursor = c.stuck;
        test::await(store->clearAll());
        service = makeService();
        for (int i = 0; i < c.conversations; ++i) imHttp.putConversation("1001", conv(1, QString::number(5000 + i)));
        test::await(service->syncConversations());
        EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/conv/list")), c.requests);
        EXPECT_EQ(test::await(store->cursor(QStringLiteral("convs"))), c.cursor);
        EXPECT_EQ(service->conversations().get().size(), c.listed);
    }
    // The following sync goes on from the kept cursor.
    imHttp.clearCalls();
    test::await(service->syncConversations());
    EXPECT_EQ(sincesOf(QStringLiteral("/im/conv/list")).first(), QStringLiteral("50"));
    EXPECT_EQ(service->conversations().get().size(), 60);
}

TEST_F(ImServiceTest, APushIsStoredAnnouncedReceiptedAndBumpsItsConversation) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000", 7));
    imHttp.putConversation("1001", conv(1, "1003", "2023-11-15 06:10:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_EQ(keys(), (QStringList{"1:1003", "1:1002"}));

    ASSERT_NO_FATAL_FAILURE(pushMessage("100010", "1002", "1001", 10, "hello"));
    ASSERT_TRUE(settle([&] { return announced.size() == 1; }));
    EXPECT_EQ(announced[0].convKey, QStringLiteral("1:1002"));
    EXPECT_EQ(announced[0].message.content, QStringLiteral("hello"));
    EXPECT_EQ(announced[0].message.seq, 10);

    const QList<ChatMessage> stored = test::await(store->allMessages(QStringLiteral("1:1002")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].id, QStringLiteral("100010"));
    EXPECT_EQ(stored[0].content, QStringLiteral("hello"));

    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("delivered")) == 1; }));
    const auto& receipt = im.received().last();
    EXPECT_EQ(receipt.map["params"], (Json{{"convtype", 1}, {"id", "1002"}, {"msgid", "100010"}}));

    // seq 10 over read seq 7: three unread; moved to the top.
    const auto c = convOf(QStringLiteral("1:1002"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->unread, 3);
    EXPECT_EQ(c->seq, 10);
    EXPECT_EQ(c->lastmsgid, QStringLiteral("100010"));
    EXPECT_EQ(c->preview, QStringLiteral("hello"));
    EXPECT_EQ(keys(), (QStringList{"1:1002", "1:1003"}));
    EXPECT_EQ(service->unreadTotal().get(), 3);
    // The write named the one conversation it lifted.
    EXPECT_EQ(service->conversationsEdit().kind, ConvListEdit::Kind::replace);
    EXPECT_EQ(service->conversationsEdit().from, 1);
    EXPECT_EQ(service->conversationsEdit().to, 0);
    const quint64 serial = service->conversationsEdit().serial;

    // My own message numbered 11 here: the peer's next one, 12, counts one.
    service->noteOwnSeq(QStringLiteral("1:1002"), 11);
    EXPECT_EQ(service->conversationsEdit().serial, serial + 1);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->seq, 11);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 3);
    ASSERT_NO_FATAL_FAILURE(pushMessage("100012", "1002", "1001", 12, "again"));
    ASSERT_TRUE(settle([&] { return announced.size() == 2; }));
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 4);
}

TEST_F(ImServiceTest, APushTheStoreCouldNotWriteIsNeitherAnnouncedCountedNorReceipted) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000", 7));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    // The disk refuses every row of that conversation's messages.
    db->connection().exec("CREATE TRIGGER no_room BEFORE INSERT ON api_data WHEN NEW.key LIKE '%msgs:1:1002%' "
                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    ASSERT_NO_FATAL_FAILURE(pushMessage("100010", "1002", "1001", 10, "lost"));
    ASSERT_TRUE(settle([&] { return logLines.filter(QStringLiteral("storing message 100010 of 1:1002 failed")).size() == 1; }));
    // Counting and announcing follow the failed write at once, so they would show by now.
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 0);
    EXPECT_EQ(service->unreadTotal().get(), 0);

    db->connection().exec("DROP TRIGGER no_room");
    ASSERT_NO_FATAL_FAILURE(pushMessage("100011", "1002", "1001", 11, "kept"));
    ASSERT_TRUE(settle([&] { return !announced.isEmpty(); }));
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("delivered")) == 1; }));
    drain();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced[0].message.id, QStringLiteral("100011"));
    EXPECT_EQ(jsonText(im.received().last().map["params"]["msgid"]), "100011");
    // Counted from the read seq 7 up to 11; the lost one comes with the next sync.
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->lastmsgid, QStringLiteral("100011"));
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 4);
}

// The unread total follows each write by the one conversation it changed; after
// every kind of edit it equals a count over the whole list (muted left out).
TEST_F(ImServiceTest, TheUnreadTotalFollowsEachEditAsAFullCountWould) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000", 7));
    imHttp.putConversation("1001", conv(1, "1003", "2023-11-15 06:10:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    QSignalSpy told(service.get(), &ImService::unreadTotalChanged);
    int pushes = 0;
    const auto push = [&](const char* from, qint64 seq) {
        ASSERT_NO_FATAL_FAILURE(pushMessage(QString::number(200000 + seq * 10 + ++pushes), QString::fromLatin1(from),
                                            QStringLiteral("1001"), seq, "hi"));
        const int want = pushes;
        ASSERT_TRUE(settle([&] { return announced.size() == want; }));
    };
    struct Step {
        const char* name;
        std::function<void()> edit;
        qint64 total;
    };
    const std::vector<Step> steps = {
        {"push over read seq 7", [&] { push("1002", 10); }, 3},
        {"push to another", [&] { push("1003", 1); }, 4},
        {"mute it", [&] { test::await(service->toggleConvFlag(1, QStringLiteral("1003"), ConvFlag::muted, true)); }, 3},
        {"push to the muted one", [&] { push("1003", 2); }, 3},
        {"unmute it", [&] { test::await(service->toggleConvFlag(1, QStringLiteral("1003"), ConvFlag::muted, false)); }, 5},
        {"archive (still counted)", [&] { test::await(service->toggleConvFlag(1, QStringLiteral("1002"), ConvFlag::archived, true)); }, 5},
        {"a draft", [&] { test::await(service->saveDraft(1, QStringLiteral("1002"), QStringLiteral("later"))); }, 5},
        {"read", [&] { test::await(service->markRead(1, QStringLiteral("1002"), 10)); }, 2},
        {"delete", [&] { test::await(service->softDeleteConv(1, QStringLiteral("1003"))); }, 0},
        {"a sync rewrites the list", [&] {
             Json c = conv(1, "1004", "2023-11-16 06:00:00.000");
             c["unread"] = 6;
             imHttp.putConversation("1001", c);
             test::await(service->syncConversations());
         }, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        qint64 counted = 0;
        for (const Conversation& c : service->conversations().get())
            if (!c.hasFlag(ConvFlag::muted)) counted += c.unread;
        EXPECT_EQ(service->unreadTotal().get(), counted);
        EXPECT_EQ(service->unreadTotal().get(), step.total);
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.last().at(0).toLongLong(), step.total);
    }
}

// Reading clears the conversation's unread count and keeps its read seq before
// the read is reported; a burned last message moves the preview, an earlier one not.
TEST_F(ImServiceTest, MarkReadClearsTheUnreadCountAndABurnedLastMessageMovesThePreview) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000", 7));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_NO_FATAL_FAILURE(pushMessage("100009", "1002", "1001", 9, "first"));
    ASSERT_NO_FATAL_FAILURE(pushMessage("100010", "1002", "1001", 10, "second"));
    ASSERT_TRUE(settle([&] { return announced.size() == 2; }));
    ASSERT_EQ(service->unreadTotal().get(), 3);

    handedOver.clear();
    test::await(service->markRead(1, QStringLiteral("1002"), 10));
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 0);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->readSeq, 10);
    EXPECT_EQ(service->unreadTotal().get(), 0);
    EXPECT_EQ(handedOver, QStringList{QStringLiteral("read 1:1002 10")});
    test::await(service->flushConvs());
    const QList<Conversation> storedConvs = test::await(store->loadConvs());
    ASSERT_EQ(storedConvs.size(), 1);
    EXPECT_EQ(storedConvs[0].readSeq, 10);

    ChatMessage stub;
    stub.convkey = QStringLiteral("1:1002");
    stub.fromsn = QStringLiteral("1002");
    stub.state = MsgState::burned;
    stub.id = QStringLiteral("100009");
    service->noteBurned(stub);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->preview, QStringLiteral("second"));
    stub.id = QStringLiteral("100010");
    service->noteBurned(stub);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->shownPreview(), Conversation::previewOf(stub));
    EXPECT_NE(convOf(QStringLiteral("1:1002"))->preview, QStringLiteral("second"));
}

// A room open on the conversation reads each message as it is announced: the
// count has gone up by then, so the read leaves nothing unread, and a read
// while nothing was counted still moves the read position.
TEST_F(ImServiceTest, AMessageReadAsItIsAnnouncedLeavesNothingUnread) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000", 7));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_EQ(convOf(QStringLiteral("1:1002"))->unread, 0);
    test::await(service->markRead(1, QStringLiteral("1002"), 8));
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->readSeq, 8);

    qint64 seqWhenAnnounced = -1;
    QObject reader;
    QObject::connect(service.get(), &ImService::messageAnnounced, &reader,
                     [&](const QString& key, const ChatMessage& m) {
                         seqWhenAnnounced = convOf(key)->seq;
                         test::await(service->markRead(1, QStringLiteral("1002"), m.seq));
                     });
    ASSERT_NO_FATAL_FAILURE(pushMessage("100010", "1002", "1001", 10, "hello"));
    ASSERT_TRUE(settle([&] { return announced.size() == 1; }));
    EXPECT_EQ(seqWhenAnnounced, 10);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 0);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->readSeq, 10);
    EXPECT_EQ(service->unreadTotal().get(), 0);
}

// A message pushed about when a listing comes: the listing counts it on the
// server's older read position, the push on this device's. Whichever lands
// first, or the push while the listing is on its way, the message is unread once.
TEST_F(ImServiceTest, AMessageBothPushedAndListedIsUnreadOnce) {
    enum class Order { listedFirst, pushedFirst, pushedDuringListing };
    for (const Order order : {Order::listedFirst, Order::pushedFirst, Order::pushedDuringListing}) {
        SCOPED_TRACE(int(order));
        imHttp = peer::ImHttpPeer();
        imHttp.install(http);
        test::await(store->clearAll());
        service = makeService();
        Json row = conv(1, "1002", "2023-11-15 06:00:00.000", 0);
        row["seq"] = 2;
        row["unread"] = 2;
        imHttp.putConversation("1001", row);
        ASSERT_NO_FATAL_FAILURE(startAndSync());
        test::await(service->markRead(1, QStringLiteral("1002"), 2));
        ASSERT_EQ(service->unreadTotal().get(), 0);

        // The server has not heard of the read: two old and the new one unread.
        row["seq"] = 3;
        row["unread"] = 3;
        row["lastmsgid"] = "100003";
        imHttp.putConversation("1001", row);
        announced.clear();
        const auto push = [&] {
            ASSERT_NO_FATAL_FAILURE(pushMessage("100003", "1002", "1001", 3, "new"));
            ASSERT_TRUE(settle([&] { return announced.size() == 1; }));
        };
        if (order == Order::pushedDuringListing) {
            // The listing is answered once the push was counted here.
            http.onSealedCall(QStringLiteral("/api/v1/im/conv/list"), [&](const peer::SealedCall&) {
                if (!announced.isEmpty())  // the page after: nothing more
                    return peer::SealedReply::success(Json{{"list", Json::array()}, {"next", "100"}});
                push();
                return peer::SealedReply::success(Json{{"list", Json::array({row})}, {"next", "100"}});
            });
        }
        if (order == Order::pushedFirst) ASSERT_NO_FATAL_FAILURE(push());
        test::await(service->syncConversations());
        if (order == Order::listedFirst) ASSERT_NO_FATAL_FAILURE(push());
        ASSERT_EQ(announced.size(), 1);
        const auto v = convOf(QStringLiteral("1:1002"));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->seq, 3);
        EXPECT_EQ(v->readSeq, 2);
        EXPECT_EQ(v->unread, 1);
        EXPECT_EQ(service->unreadTotal().get(), 1);
    }
}

// A copy of my own message sent from another device lands with its recipient
// and moves the conversation, but there is nothing new for me to read.
TEST_F(ImServiceTest, OnlyOthersMessagesRaiseTheUnreadCount) {
    struct Case {
        const char* name;
        QString from, to;
        qint64 seq;
        qint64 unread;
    };
    const std::vector<Case> cases = {
        {"the peer's message", "1002", "1001", 4, 4},
        {"the peer's message without seq", "1002", "1001", 0, 1},
        {"my own from another device", "1001", "1002", 4, 0},
        {"my own without seq", "1001", "1002", 0, 0},
    };
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::await(service->syncConversations());  // no change on the server: the list stays
        // Back to a read conversation at seq 0.
        test::await(service->flushConvs());
        Conversation base = *convOf(QStringLiteral("1:1002"));
        base.unread = 0;
        base.seq = 0;
        test::await(store->putConv(base));
        service = makeService();
        test::await(service->start());
        ASSERT_EQ(convOf(QStringLiteral("1:1002"))->unread, 0);

        const QString id = QString::number(200000 + ++n);
        ASSERT_NO_FATAL_FAILURE(pushMessage(id, c.from, c.to, c.seq, "x" + QByteArray::number(n)));
        ASSERT_TRUE(settle([&] { const auto v = convOf(QStringLiteral("1:1002")); return v && v->lastmsgid == id; }));
        const auto v = convOf(QStringLiteral("1:1002"));
        EXPECT_EQ(v->unread, c.unread);
        EXPECT_EQ(v->seq, c.seq > 0 ? c.seq : 1);
        EXPECT_EQ(v->preview, QStringLiteral("x") + QString::number(n));
    }
}

// The server writes last-message times zone-less in UTC+8; a pushed message's
// time is written the same way, from the server's time, so a pushed and a
// synced conversation order by when their messages came.
TEST_F(ImServiceTest, APushWritesTheLastMessageTimeInTheServersFormAndZone) {
    EXPECT_EQ(ImService::serverTimeText(1'700'000'000'123), QStringLiteral("2023-11-15 06:13:20.123"));

    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:13:19.000"));
    imHttp.putConversation("1001", conv(1, "1003", "2023-11-15 06:13:21.000"));
    imHttp.putConversation("1001", conv(1, "1004", "2023-11-15 05:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_EQ(keys(), (QStringList{"1:1003", "1:1002", "1:1004"}));

    // The device's clock is an hour ahead of the server's.
    serverNow = 1'700'000'000'000;  // 06:13:20 in the server's zone
    time.clock.advance(3'600'000);
    ASSERT_NO_FATAL_FAILURE(pushMessage("300001", "1004", "1001", 3, "late"));
    ASSERT_TRUE(settle([&] { return convOf(QStringLiteral("1:1004"))->lastmsgid == QStringLiteral("300001"); }));
    EXPECT_EQ(convOf(QStringLiteral("1:1004"))->lastmsgtime, QStringLiteral("2023-11-15 06:13:20.000"));
    // A push names no time: the message is dated by its arrival, in the same form.
    ASSERT_FALSE(announced.isEmpty());
    EXPECT_EQ(announced.last().message.createtime, QStringLiteral("2023-11-15 06:13:20.000"));
    const QList<ChatMessage> stored = test::await(store->allMessages(QStringLiteral("1:1004")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].createtime, QStringLiteral("2023-11-15 06:13:20.000"));
    // Between the one synced a second before and the one synced a second after.
    EXPECT_EQ(keys(), (QStringList{"1:1003", "1:1004", "1:1002"}));
}

// A sync that brings a few conversations writes those into the list in their
// places and names each step; the others keep their very records, so a page
// moves the synced rows only. A deleted conversation is one step too.
TEST_F(ImServiceTest, ASyncWritesOnlyTheSyncedConversationsAndNamesEachStep) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    imHttp.putConversation("1001", conv(1, "1003", "2023-11-15 05:00:00.000"));
    imHttp.putConversation("1001", conv(1, "1004", "2023-11-15 04:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_EQ(keys(), (QStringList{"1:1002", "1:1003", "1:1004"}));
    const ConvList before = service->conversations().get();

    imHttp.putConversation("1001", conv(1, "1004", "2023-11-15 07:00:00.000"));
    imHttp.putConversation("1001", conv(1, "1005", "2023-11-15 05:30:00.000"));
    test::await(service->syncConversations());
    EXPECT_EQ(keys(), (QStringList{"1:1004", "1:1002", "1:1005", "1:1003"}));
    const ConvListEdit& edit = service->conversationsEdit();
    ASSERT_EQ(edit.kind, ConvListEdit::Kind::steps);
    ASSERT_EQ(edit.steps.size(), 2);
    EXPECT_EQ(edit.steps.at(0).from, 2);
    EXPECT_EQ(edit.steps.at(0).to, 0);
    EXPECT_EQ(edit.steps.at(1).from, -1);
    EXPECT_EQ(edit.steps.at(1).to, 2);
    const ConvList& after = service->conversations().get();
    EXPECT_EQ(after.ptrAt(1), before.ptrAt(0)) << "1:1002 kept as it was";
    EXPECT_EQ(after.ptrAt(3), before.ptrAt(1)) << "1:1003 kept as it was";

    test::await(service->softDeleteConv(1, QStringLiteral("1005")));
    EXPECT_EQ(keys(), (QStringList{"1:1004", "1:1002", "1:1003"}));
    ASSERT_EQ(service->conversationsEdit().kind, ConvListEdit::Kind::steps);
    ASSERT_EQ(service->conversationsEdit().steps.size(), 1);
    EXPECT_EQ(service->conversationsEdit().steps.at(0).from, 2);
    EXPECT_EQ(service->conversationsEdit().steps.at(0).to, -1);
    EXPECT_EQ(service->conversationOf(QStringLiteral("1:1005")), std::nullopt);
}

// When the store's list differs from the one held beyond what a sync brought
// (it holds a conversation the list lacks, or lacks one the list holds), the
// sync sets the store's whole list: still written as the steps between the
// two, the others keeping their very records.
TEST_F(ImServiceTest, ASyncOverAStoreThatDiffersFromTheListStillNamesEachStep) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    imHttp.putConversation("1001", conv(1, "1003", "2023-11-15 05:00:00.000"));
    imHttp.putConversation("1001", conv(1, "1004", "2023-11-15 04:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_EQ(keys(), (QStringList{"1:1002", "1:1003", "1:1004"}));
    const ConvList before = service->conversations().get();
    // Written to the store behind the list's back.
    test::await(store->putConvs({Conversation::fromJson(conv(1, "1009", "2023-11-15 04:30:00.000"))}));
    test::await(store->removeConv(QStringLiteral("1:1003")));

    imHttp.putConversation("1001", conv(1, "1004", "2023-11-15 07:00:00.000"));
    test::await(service->syncConversations());
    EXPECT_EQ(keys(), (QStringList{"1:1004", "1:1002", "1:1009"}));
    const ConvListEdit& edit = service->conversationsEdit();
    ASSERT_EQ(edit.kind, ConvListEdit::Kind::steps);
    ASSERT_EQ(edit.steps.size(), 3);
    EXPECT_EQ(edit.steps.at(0).from, 1) << "1:1003 taken out first";
    EXPECT_EQ(edit.steps.at(0).to, -1);
    EXPECT_EQ(service->conversations().get().ptrAt(1), before.ptrAt(0)) << "1:1002 kept as it was";
    EXPECT_EQ(service->conversationOf(QStringLiteral("1:1003")), std::nullopt);
    ASSERT_TRUE(service->conversationOf(QStringLiteral("1:1009")));
}

// A sync written as its edits ends where the store's list set whole would:
// the same conversations in the same order, the same unread total, and the
// steps replayed on the keys before (as the page moves its rows) give the keys
// after. A table of syncs that lift, sink and change conversations in place,
// bring new ones, and meet a store that lost some the list holds or holds
// some the list lacks.
TEST_F(ImServiceTest, ASyncWrittenAsItsEditsEndsWhereTheStoresWholeListWould) {
    const auto row = [](const char* id, const char* time, qint64 unread = 0, qint64 flags = 0) {
        Json r = conv(1, QString::fromLatin1(id), QString::fromLatin1(time));
        r["unread"] = unread;
        r["flags"] = flags;
        return r;
    };
    struct Case {
        const char* name;
        QList<Json> listed;       // what the server lists since the first sync
        QStringList lost;         // taken out of the store behind the list's back
        QList<Json> storedOnly;   // written to the store behind the list's back
    };
    const std::vector<Case> cases = {
        {"lifted, sunk and changed in place",
         {row("1009", "2023-11-15 09:00:00.000", 2), row("1001", "2023-11-15 00:30:00.000"),
          row("1005", "2023-11-15 05:00:00.000", 7)}, {}, {}},
        {"a new one and a lift", {row("2000", "2023-11-15 04:30:00.000", 1), row("1008", "2023-11-15 10:00:00.000")}, {}, {}},
        {"the store lost two, a new one listed, one sunk",
         {row("2001", "2023-11-15 11:00:00.000"), row("1002", "2023-11-14 00:00:00.000", 4)}, {"1:1004", "1:1007"}, {}},
        {"the store holds one the list lacks, a muted one counts nothing",
         {row("1003", "2023-11-15 12:00:00.000", 5, ConvFlag::muted)}, {}, {row("3000", "2023-11-15 03:30:00.000", 6)}},
        {"a lost one listed again, another lost, one held gained, two moved",
         {row("1006", "2023-11-15 13:00:00.000", 1), row("1010", "2023-11-15 00:10:00.000")}, {"1:1006", "1:1001"},
         {row("3001", "2023-11-15 07:30:00.000", 3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        imHttp = peer::ImHttpPeer();
        imHttp.install(http);
        test::await(store->clearAll());
        service = makeService();
        for (int i = 1; i <= 10; ++i)
            imHttp.putConversation("1001", row(qPrintable(QString::number(1000 + i)),
                                               qPrintable(QStringLiteral("2023-11-15 %1:00:00.000").arg(i, 2, 10, QLatin1Char('0'))),
                                               i % 3));
        test::await(service->syncConversations());
        ASSERT_EQ(service->conversations().get().size(), 10);
        const ConvList before = service->conversations().get();
        QStringList replayed = keys();

        for (const QString& key : c.lost) test::await(store->removeConv(key));
        QList<Conversation> behind;
        for (const Json& r : c.storedOnly) behind << Conversation::fromJson(r);
        if (!behind.isEmpty()) test::await(store->putConvs(behind));
        for (const Json& r : c.listed) imHttp.putConversation("1001", r);
        test::await(service->syncConversations());

        const ConvList whole = ConvOrder::sorted(ConvList(test::await(store->loadConvs())));
        EXPECT_EQ(service->conversations().get(), whole);
        EXPECT_EQ(service->unreadTotal().get(), unreadSumOf(whole));
        const ConvListEdit& edit = service->conversationsEdit();
        ASSERT_EQ(edit.kind, ConvListEdit::Kind::steps);
        for (const ConvListStep& step : edit.steps) {
            ASSERT_TRUE(step.record);
            if (step.from >= 0) {
                ASSERT_LT(step.from, replayed.size());
                ASSERT_EQ(replayed.at(step.from), step.record->value.key());
                replayed.removeAt(step.from);
            }
            if (step.to >= 0) replayed.insert(step.to, step.record->value.key());
        }
        EXPECT_EQ(replayed, keys());
        // Only what the sync changed took a step; the others kept their very records.
        QSet<QString> touched(c.lost.begin(), c.lost.end());
        for (const Json& r : c.listed + c.storedOnly) touched.insert(Conversation::fromJson(r).key());
        EXPECT_EQ(edit.steps.size(), touched.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QString key = before.at(i).key();
            if (touched.contains(key)) continue;
            const qsizetype now = replayed.indexOf(key);
            ASSERT_GE(now, 0) << qPrintable(key);
            EXPECT_EQ(service->conversations().get().ptrAt(now), before.ptrAt(i)) << qPrintable(key);
        }
    }
}

TEST_F(ImServiceTest, ASyncClearingUpToANewerFloorDropsTheMessagesAndTheirPreview) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    for (const char* id : {"400001", "400002"}) {
        ASSERT_NO_FATAL_FAILURE(pushMessage(id, "1002", "1001", 0, QByteArray("m") + id));
        ASSERT_TRUE(settle([&] { return convOf(QStringLiteral("1:1002"))->lastmsgid == QLatin1String(id); }));
    }
    ASSERT_EQ(convOf(QStringLiteral("1:1002"))->preview, QStringLiteral("m400002"));
    QStringList cleared;
    QObject frame;  // the sender outlives this frame's locals: the connection does not
    QObject::connect(service.get(), &ImService::clearedLocally, &frame, [&](const QString& k) { cleared << k; });

    // Another device cleared the history up to the newest message.
    Json row = imHttp.conversation("1001", QStringLiteral("1:1002"));
    row["clearfloor"] = "400002";
    row["lastmsgid"] = "400002";
    imHttp.putConversation("1001", row);
    test::await(service->syncConversations());

    EXPECT_EQ(cleared, QStringList{"1:1002"});
    EXPECT_TRUE(test::await(store->allMessages(QStringLiteral("1:1002"))).isEmpty());
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->preview, QString());
    test::await(service->flushConvs());
    ImStoreDeps again;
    again.database = [this] { return db.get(); };
    again.signedInSn = [] { return QStringLiteral("1001"); };
    ImStore reopened(again);
    const QList<Conversation> storedConvs = test::await(reopened.loadConvs());
    ASSERT_EQ(storedConvs.size(), 1);
    EXPECT_EQ(storedConvs[0].preview, QString());

    // The same floor again clears nothing.
    test::await(service->syncConversations());
    EXPECT_EQ(cleared.size(), 1);
}

TEST_F(ImServiceTest, PushesForUnknownConversationsAskForOneConversationSync) {
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    const int before = imHttp.callsOf(QStringLiteral("/im/conv/list"));
    ASSERT_NO_FATAL_FAILURE(pushMessage("500001", "1007", "1001", 1, "a"));
    ASSERT_NO_FATAL_FAILURE(pushMessage("500002", "1007", "1001", 2, "b"));
    ASSERT_TRUE(settle([&] { return announced.size() == 2; }));
    EXPECT_TRUE(service->conversations().get().isEmpty());
    drain();
    time.advance(ImService::kStrangerSyncMs);
    ASSERT_TRUE(settle([&] { return imHttp.callsOf(QStringLiteral("/im/conv/list")) == before + 1; }));
    drain();
    EXPECT_EQ(imHttp.callsOf(QStringLiteral("/im/conv/list")), before + 1);
}

TEST_F(ImServiceTest, ARecallReplacesTheStoredMessageAndAnUnknownOneOnlyDropsMedia) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_NO_FATAL_FAILURE(pushMessage("600001", "1002", "1001", 1, "secret"));
    ASSERT_TRUE(settle([&] { return announced.size() == 1; }));
    QList<ChatMessage> recalled;
    QObject frame;  // the sender outlives this frame's locals: the connection does not
    QObject::connect(service.get(), &ImService::recalled, &frame, [&](const ChatMessage& m) { recalled << m; });

    service->onEvent(Json{{"type", "recall"}, {"from", "1002"}, {"params", {{"convtype", 1}, {"msgid", "600999"}}}});
    service->onEvent(Json{{"type", "recall"}, {"from", "1002"}, {"params", {{"convtype", 1}, {"msgid", "600001"}}}});
    ASSERT_TRUE(settle([&] { return recalled.size() == 1; }));
    drain();
    EXPECT_EQ(recalled.size(), 1);
    EXPECT_EQ(recalled[0].id, QStringLiteral("600001"));
    EXPECT_EQ(recalled[0].state, MsgState::recalled);
    const QList<ChatMessage> stored = test::await(store->allMessages(QStringLiteral("1:1002")));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].state, MsgState::recalled);
    EXPECT_EQ(stored[0].content, QString());  // no readable copy of the recalled text
}

// Events other than pushes become signals or go to the sending side's part
// that handles them (the service keeps none of those); incomplete ones do nothing.
TEST_F(ImServiceTest, SocketEventsBecomeSignalsAndIncompleteOnesNothing) {
    QStringList seen;
    auto* s = service.get();
    QObject frame;  // the sender outlives this frame's locals: the connection does not
    QObject::connect(s, &ImService::typing, &frame, [&](const QString& sn) { seen << "typing " + sn; });
    struct Case {
        const char* name;
        Json event;
        QString expected;  // "" nothing
    };
    const std::vector<Case> cases = {
        {"error", {{"type", "error"}, {"params", {{"cid", "local:1"}, {"code", "im.blocked"}}}}, "sender error"},
        {"read", {{"type", "read"}, {"from", "1002"}, {"seq", "9"}, {"params", {{"convtype", 1}}}}, "receipts read"},
        {"delivered", {{"type", "delivered"}, {"from", "1002"}, {"params", {{"convtype", 2.7}, {"msgid", 77}}}}, "receipts delivered"},
        {"typing", {{"type", "typing"}, {"from", "1002"}}, "typing 1002"},
        {"stale keys", {{"type", "keys_stale"}, {"from", "1002"}, {"group_id", "77"}}, "opener keys_stale"},
        {"ack", {{"type", "ack"}, {"params", {{"message_id", "9"}, {"cid", "local:2"}}}}, "sender ack"},
        {"push without id", {{"type", "push"}, {"from", "1002"}, {"to", "1001"}, {"content", "x"}}, ""},
        {"push without a conversation", {{"type", "push"}, {"id", "5"}}, ""},
        {"unknown type", {{"type", "online"}}, ""},
        {"not a map", Json::array({1, 2}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        handedOver.clear();
        service->onEvent(c.event);
        drain();
        EXPECT_EQ(seen + handedOver, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(test::await(store->messageKeys()).isEmpty());
    EXPECT_EQ(ImService::groupIdsOf(Json{{"id", "7"}, {"ids", {"7", "8", ""}}}), (QStringList{"7", "8"}));
    EXPECT_EQ(ImService::directPeerOf("1001", "1002", "1001"), QStringLiteral("1002"));
    EXPECT_EQ(ImService::directPeerOf("1001", "", "1001"), QStringLiteral("1001"));
    EXPECT_EQ(ImService::directPeerOf("1002", "1001", "1001"), QStringLiteral("1002"));
}

// A conversation listed without a preview gets its newest message's text from
// its history; a sync that lists the conversation again while that text is
// not yet written behind keeps it.
// A listing made before a push (or an own message's ack) reaches the device
// after it: the pushed message's seq and count stand, so the next message
// counts on from it; the listing's other facts are taken.
TEST_F(ImServiceTest, ASyncListingOlderThanAPushKeepsThePushedSeqAndCount) {
    imHttp.putConversation("1001", conv(1, "1002", "2023-11-15 06:00:00.000"));
    ASSERT_NO_FATAL_FAILURE(startAndSync());
    ASSERT_NO_FATAL_FAILURE(pushMessage("200001", "1002", "1001", 3, "hello"));
    ASSERT_TRUE(settle([&] { const auto v = convOf(QStringLiteral("1:1002")); return v && v->seq == 3; }));
    ASSERT_EQ(convOf(QStringLiteral("1:1002"))->unread, 3);

    Json stale = conv(1, "1002", "2023-11-15 06:00:00.000");
    stale["name"] = "renamed";
    imHttp.putConversation("1001", stale);
    test::await(service->syncConversations());
    ASSERT_EQ(convOf(QStringLiteral("1:1002"))->name, QStringLiteral("renamed"));
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->seq, 3);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 3);
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->preview, QStringLiteral("hello"));
    test::await(service->flushConvs());
    const QList<Conversation> stored = test::await(store->loadConvs());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().seq, 3);

    ASSERT_NO_FATAL_FAILURE(pushMessage("200002", "1002", "1001", 4, "again"));
    ASSERT_TRUE(settle([&] { return convOf(QStringLiteral("1:1002"))->seq == 4; }));
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->unread, 4);
}

TEST_F(ImServiceTest, APreviewFilledFromHistoryOutlivesASyncThatListsItsConversationAgain) {
    Json row = conv(1, "1002", "2023-11-15 06:00:00.000");
    row["lastmsgid"] = "100010";
    imHttp.putConversation("1001", row);
    bool syncedAgain = false;
    http.onSealedCall(QStringLiteral("/api/v1/im/msg/list"), [&](const peer::SealedCall&) {
        // The server changes the row meanwhile, and the next sync starts
        // before this answer arrives: it merges after the text was filled.
        if (!std::exchange(syncedAgain, true)) {
            Json again = row;
            again["name"] = "renamed";
            imHttp.putConversation("1001", again);
            QCoro::connect(service->syncConversations(), service.get(), [] {});
        }
        return peer::SealedReply::success(Json{{"list", Json::array({Json{{"id", "100010"}, {"fromsn", "1002"}, {"kind", 1}, {"content", "see you"}}})}});
    });
    test::await(service->syncConversations());
    ASSERT_TRUE(settle([&] { return syncedAgain && convOf(QStringLiteral("1:1002")) && convOf(QStringLiteral("1:1002"))->name == QStringLiteral("renamed"); }));
    ASSERT_TRUE(settle([&] { return !service->syncing().get(); }));
    drain();
    EXPECT_EQ(convOf(QStringLiteral("1:1002"))->preview, QStringLiteral("see you"));
    test::await(service->flushConvs());
    const QList<Conversation> stored = test::await(store->loadConvs());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().preview, QStringLiteral("see you"));
}


// Past the newest conversations the sync fills, a list asks for the previews of
// the rows it shows: each is asked once, those with a preview not at all.
TEST_F(ImServiceTest, ShownConversationsBeyondTheNewestAskTheirPreviewsOnce) {
    const int count = ImService::kPreviewFills + 2;
    for (int i = 0; i < count; ++i) {
        Json row = conv(1, QString::number(2000 + i), QStringLiteral("2023-11-15 06:%1:00.000").arg(59 - i, 2, 10, QLatin1Char('0')));
        row["lastmsgid"] = std::to_string(100000 + i);
        imHttp.putConversation("1001", row);
    }
    QStringList asked;
    http.onSealedCall(QStringLiteral("/api/v1/im/msg/list"), [&](const peer::SealedCall& call) {
        const QString id = QString::fromStdString(call.body.value("id", std::string()));
        asked << id;
        return peer::SealedReply::success(Json{{"list", Json::array({Json{
            {"id", std::to_string(100000 + id.toInt() - 2000)}, {"fromsn", id.toStdString()}, {"kind", 1},
            {"content", ("text of " + id).toStdString()}}})}});
    });
    test::await(service->syncConversations());
    ASSERT_TRUE(settle([&] { return asked.size() == ImService::kPreviewFills; }));
    drain();
    const QString last = QString::number(2000 + count - 1);
    const QString next = QString::number(2000 + count - 2);
    EXPECT_FALSE(asked.contains(last)) << "the oldest are left to the list";
    ASSERT_TRUE(convOf("1:" + last));
    EXPECT_TRUE(convOf("1:" + last)->preview.isEmpty());

    asked.clear();
    service->fillShownPreviews({"1:2000", "1:" + next, "1:" + last, "1:gone"});
    service->fillShownPreviews({"1:" + next, "1:" + last});  // asked again while the first runs
    ASSERT_TRUE(settle([&] { return convOf("1:" + last) && !convOf("1:" + last)->preview.isEmpty(); }));
    drain();
    EXPECT_EQ(convOf("1:" + last)->preview, "text of " + last);
    EXPECT_EQ(convOf("1:" + next)->preview, "text of " + next);
    asked.sort();
    EXPECT_EQ(asked, (QStringList{next, last}));
}

}  // namespace
}  // namespace zk
