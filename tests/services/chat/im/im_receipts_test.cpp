// Receipts against the test peer: outgoing ones coalesced per conversation on
// manual time, the HTTP fallback of a read report, and incoming ones moving
// the peer's marks in the store.
#include "services/chat/im/im_send_fixture.h"

namespace zk {
namespace im_receipts_test {

using test::await;
using test::EventLog;

// The direct chat with the peer as account 1001 sees it. The peer's own receipts name the same
// chat by 1001.
const QString kConv = QStringLiteral("1:1002");

// Wires ImReceipts to the real socket, the store and the fake HTTP side, and collects its signals
// in two lists. The receipts object belongs to this class and so is destroyed before the base
// fixture's socket and store, which it only points to.
class ImReceiptsTest : public test::ImSendFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ImSendFixture::SetUp());
        ImReceiptsDeps deps;
        deps.socket = socket.get();
        deps.store = store.get();
        deps.http = &api;
        deps.time = time.source();
        deps.mySn = [] { return QStringLiteral("1001"); };
        receipts = std::make_unique<ImReceipts>(deps);
        QObject::connect(receipts.get(), &ImReceipts::read, events.get(), [this](const ImRead& r) { reads << r; });
        QObject::connect(receipts.get(), &ImReceipts::delivered, events.get(),
                         [this](const ImDelivered& d) { delivered << d; });
        // Incoming events do not reach the receipts by themselves. This subscription hands each
        // one to handleEvent, which picks out its own types.
        socket->subscribeEvents(events.get(), [this](const Json& e) { receipts->handleEvent(e); });
    }

    // The peer's own socket and what it receives.
    void peerOnline() {
        // Called only by tests that need the other side. It must be wrapped in
        // ASSERT_NO_FATAL_FAILURE, because a failed assertion in here ends just this function.
        peerSocket = makeSocket(QStringLiteral("tok-b"));
        await(peerSocket->connect());
        ASSERT_TRUE(peerSocket->isOnline());
        peerLog = std::make_unique<EventLog>(*peerSocket);
    }
    // Only frames sent by 1001 are taken, so receipts the peer sends in the same test do not
    // disturb the counts.
    QList<Json> framesOf(const QString& type) {
        QList<Json> out;
        for (const auto& f : im.received())
            if (f.sn == QLatin1String("1001") && f.eventType() == type) out << f.map;
        return out;
    }

    std::unique_ptr<ImReceipts> receipts;
    std::unique_ptr<ImSocket> peerSocket;
    std::unique_ptr<EventLog> peerLog;
    QList<ImRead> reads;
    QList<ImDelivered> delivered;
};

// Within one window the calls for a conversation melt into one frame with its highest seq: 40 and
// 42 become 42. Conversations stay separate, so chat 77 gets its own frame, after the one that was
// marked first.
TEST_F(ImReceiptsTest, ReadReportsAreCoalescedToTheHighestSeqPerConversation) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    ASSERT_NO_FATAL_FAILURE(peerOnline());
    receipts->markRead(1, QStringLiteral("1002"), 40);
    receipts->markRead(1, QStringLiteral("1002"), 42);
    receipts->markRead(2, QStringLiteral("77"), 5);
    receipts->markRead(1, QStringLiteral("1002"), 0);  // ignored
    time.advance(ReadReportCoalescer::kWindowMs);
    ASSERT_TRUE(settle([&] { return framesOf(QStringLiteral("read")).size() == 2; }));
    EXPECT_EQ(framesOf(QStringLiteral("read"))[0]["params"], (Json{{"convtype", 1}, {"id", "1002"}, {"seq", 42}}));
    EXPECT_EQ(framesOf(QStringLiteral("read"))[1]["params"], (Json{{"convtype", 2}, {"id", "77"}, {"seq", 5}}));
    // The peer learns it with the seq at the top level.
    ASSERT_TRUE(settle([&] { return !peerLog->events.isEmpty(); }));
    EXPECT_EQ(peerLog->events[0].value("from", ""), "1001");
    EXPECT_EQ(peerLog->events[0].value("seq", 0), 42);

    // At or below what was reported: nothing more.
    receipts->markRead(1, QStringLiteral("1002"), 41);
    receipts->markRead(1, QStringLiteral("1002"), 42);
    time.advance(ReadReportCoalescer::kWindowMs);
    drain();
    EXPECT_EQ(framesOf(QStringLiteral("read")).size(), 2);
}

// Ids are compared as numbers: of 998, 1002 and 999 the largest is 1002, while a comparison as
// text would pick 999.
TEST_F(ImReceiptsTest, DeliveryReceiptsCarryTheLargestIdAndSkipLocalIds) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    receipts->reportDelivered(kConv, QStringLiteral("998"));
    receipts->reportDelivered(kConv, QStringLiteral("1002"));
    receipts->reportDelivered(kConv, QStringLiteral("999"));
    // A local id is unknown to the peer, a key with three parts names no chat, and an empty id
    // names no message. The three calls add nothing, so one frame remains.
    receipts->reportDelivered(kConv, QStringLiteral("local:k-1"));
    receipts->reportDelivered(QStringLiteral("1:1002:x"), QStringLiteral("5000"));
    receipts->reportDelivered(QStringLiteral("2:77"), QString());
    time.advance(DeliveredCoalescer::kWindowMs);
    ASSERT_TRUE(settle([&] { return framesOf(QStringLiteral("delivered")).size() == 1; }));
    EXPECT_EQ(framesOf(QStringLiteral("delivered"))[0]["params"],
              (Json{{"convtype", 1}, {"id", "1002"}, {"msgid", "1002"}}));
}

// The socket is never connected in the first part. A lost read would leave the chat unread on the
// other devices, so it falls back to HTTP. A lost delivery costs little and is given up.
TEST_F(ImReceiptsTest, OfflineAReadGoesOverHttpAndADeliveryIsDropped) {
    receipts->markRead(1, QStringLiteral("1002"), 7);
    receipts->reportDelivered(kConv, QStringLiteral("70"));
    time.advance(500);
    drain();
    ASSERT_EQ(api.reads.size(), 1);
    EXPECT_EQ(api.reads[0], std::make_tuple(1, QStringLiteral("1002"), qint64(7)));
    // Reported either way: not posted again.
    receipts->markRead(1, QStringLiteral("1002"), 7);
    time.advance(500);
    // The HTTP post counts as reported like a sent frame does, so the same seq 7 is not posted
    // twice.
    EXPECT_EQ(api.reads.size(), 1);
    ASSERT_NO_FATAL_FAILURE(goOnline());
    drain();
    // Going online later does not bring the delivery back: it was dropped, not queued.
    EXPECT_TRUE(framesOf(QStringLiteral("delivered")).isEmpty());
}

TEST_F(ImReceiptsTest, IncomingReceiptsAreAnnouncedAndMoveThePeersMarks) {
    // The peer's marks sit on messages of the own account, so one with seq 3 has to be in the
    // store before the receipts arrive.
    ChatMessage own;
    own.id = QStringLiteral("500");
    own.convkey = kConv;
    own.fromsn = QStringLiteral("1001");
    own.seq = 3;
    own.content = QStringLiteral("mine");
    await(store->putMessage(kConv, own));
    ASSERT_NO_FATAL_FAILURE(goOnline());
    ASSERT_NO_FATAL_FAILURE(peerOnline());
    // From the peer's side the chat is named by 1001. It arrives with from 1002, which is the id
    // the conversation 1:1002 is found by.
    peerSocket->send(Json{{"type", "delivered"}, {"to", "1001"}, {"params", {{"convtype", 1}, {"id", "1001"}, {"msgid", "500"}}}});
    ASSERT_TRUE(settle([&] { return !delivered.isEmpty(); }));
    EXPECT_EQ(delivered[0], (ImDelivered{QStringLiteral("1002"), 1, QStringLiteral("500")}));
    // The signal comes before the store has been written, so the mark is waited for separately.
    ASSERT_TRUE(settle([&] { return stored(kConv, QStringLiteral("500"))->deliveredToPeer; }));
    peerSocket->send(Json{{"type", "read"}, {"to", "1001"}, {"params", {{"convtype", 1}, {"id", "1001"}, {"seq", 3}}}});
    ASSERT_TRUE(settle([&] { return !reads.isEmpty(); }));
    EXPECT_EQ(reads[0], (ImRead{QStringLiteral("1002"), 1, 3}));
    ASSERT_TRUE(settle([&] { return stored(kConv, QStringLiteral("500"))->readByPeer; }));

    // Malformed and group receipts: announced, no mark moves, nothing throws.
    const struct {
        const char* event;
        ImRead read;
    } cases[] = {
        {R"({"type":"read","from":"1002","params":{"convtype":1,"seq":9}})", {"1002", 1, 0}},
        {R"({"type":"read","from":"1002","seq":"8","params":{"convtype":"2"}})", {"1002", 2, 8}},
        {R"({"type":"read"})", {"", 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        // The list still holds the real read from above, so it is emptied to leave only the event
        // of this row.
        reads.clear();
        EXPECT_TRUE(receipts->handleEvent(parseJsonOrThrow(c.event)));
        ASSERT_EQ(reads.size(), 1);
        EXPECT_EQ(reads[0], c.read);
    }
    // The return value says whether the event was a receipt, not whether it was well formed: the
    // broken ones above gave true, a push gives false.
    EXPECT_FALSE(receipts->handleEvent(parseJsonOrThrow(R"({"type":"push"})")));
    // Only a direct chat with a known peer has marks to move, so a group type or an empty id gives
    // no key.
    EXPECT_EQ(ImReceipts::directReceiptKey(2, QStringLiteral("1002")), std::nullopt);
    EXPECT_EQ(ImReceipts::directReceiptKey(1, {}), std::nullopt);
    // Without a seq or a group id there is nothing to ask the server for, and the result is empty.
    // The last call has both and gets an answer.
    EXPECT_EQ(await(receipts->groupReadStat(QStringLiteral("77"), QStringLiteral("5"), 0)), std::nullopt);
    EXPECT_EQ(await(receipts->groupReadStat({}, QStringLiteral("5"), 3)), std::nullopt);
    EXPECT_TRUE(await(receipts->groupReadStat(QStringLiteral("77"), QStringLiteral("5"), 3)).has_value());
}

TEST_F(ImReceiptsTest, StoppingSendsPendingReadsAndDropsPendingDeliveries) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    receipts->markRead(1, QStringLiteral("1002"), 9);
    receipts->reportDelivered(kConv, QStringLiteral("90"));
    // The window has not passed yet and the clock is not moved before the read arrives, so it is
    // stop itself that sends it.
    receipts->stop();
    ASSERT_TRUE(settle([&] { return framesOf(QStringLiteral("read")).size() == 1; }));
    time.advance(DeliveredCoalescer::kWindowMs);
    drain();
    EXPECT_TRUE(framesOf(QStringLiteral("delivered")).isEmpty());
    // After a stop a seq may be reported again.
    receipts->markRead(1, QStringLiteral("1002"), 9);
    time.advance(ReadReportCoalescer::kWindowMs);
    ASSERT_TRUE(settle([&] { return framesOf(QStringLiteral("read")).size() == 2; }));
}

}  // namespace im_receipts_test
}  // namespace zk
