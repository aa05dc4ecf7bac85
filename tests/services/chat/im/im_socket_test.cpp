/*
 * Runs an ImSocket over a real WebSocket against the fixture's peer while every wait of the socket
 * (handshake limit, heartbeat, reconnect) runs on a clock the tests move by hand. A test therefore
 * alternates two steps: it spins the event loop with settle() until the network has caught up,
 * then advances the clock to fire the next timer. Advancing before the peer or the socket has seen
 * the last message would stamp or expire things at the wrong moment. Where a test claims that
 * nothing happened, it first calls drain(), so that queued work has had its turn.
 */
#include "services/chat/im/im_socket.h"

#include "core/net_hooks.h"
#include "services/chat/im/im_frame.h"
#include "services/chat/im/im_socket_fixture.h"

#include <QWebSocket>

namespace zk {
namespace {

using test::binaryJson;
using test::EventLog;

// The account behind the sessions tok-a and tok-a2; the peer counts frames and open connections by
// account, not by token.
const QString kA = QStringLiteral("1001");

class ImSocketTest : public test::ImSocketFixture {};

TEST_F(ImSocketTest, TheTokenHeaderReachesThePeerOnTheImPath) {
    auto socket = online();
    EXPECT_EQ(im.upgradeTokens(), QList<QByteArray>{"tok-a"});
    EXPECT_EQ(im.openConnections(kA), 1);
    EXPECT_EQ(socket->reason().get(), QString());
    EXPECT_EQ(socket->attempt(), 0);
    EXPECT_EQ(ImSocket::socketUrl().path(), QStringLiteral("/api/v1/im/ws"));
    EXPECT_EQ(ImSocket::socketUrl().scheme(), QStringLiteral("ws"));
    // The token travels in a header alone, so the URL must stay free of a query.
    EXPECT_FALSE(ImSocket::socketUrl().hasQuery());
}

TEST_F(ImSocketTest, ARefusedTokenFailsTheConnectAndSchedulesARetry) {
    // SetUp records no session for this token, so the peer refuses the upgrade.
    auto socket = makeSocket(QStringLiteral("tok-unknown"));
    test::await(socket->connect());
    EXPECT_EQ(socket->state().get(), ImConnState::offline);
    EXPECT_TRUE(socket->reason().get().startsWith(QStringLiteral("connect failed: "))) << socket->reason().get().toStdString();
    EXPECT_EQ(im.refusedUpgrades(), 1);
    EXPECT_EQ(socket->attempt(), 1);
    // A count of one also shows that the handshake timer of the failed attempt is gone.
    EXPECT_EQ(time.live(), 1);  // the reconnect
}

TEST_F(ImSocketTest, NoTokenStaysIdleAndSchedulesNothing) {
    auto socket = makeSocket(QString());
    test::await(socket->connect());
    // A missing token ends in idle, not offline: offline is the state that has a reconnect
    // pending, and retrying without a token could not succeed.
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    EXPECT_EQ(socket->reason().get(), QStringLiteral("no token"));
    EXPECT_EQ(time.live(), 0);
    EXPECT_TRUE(im.upgradeTokens().isEmpty());
}

TEST_F(ImSocketTest, TwoConnectsInARowOpenOneConnection) {
    auto socket = makeSocket();
    auto first = socket->connect();
    auto second = socket->connect();
    // The second call does not wait for the first one's outcome: its future is ready while the
    // state is still connecting. A caller that needs the connection has to watch the state.
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(socket->state().get(), ImConnState::connecting);
    ASSERT_TRUE(settle([&] { return socket->isOnline(); }));
    EXPECT_EQ(im.connectionsMade(), 1);
    test::await(socket->connect());  // online: nothing
    EXPECT_EQ(im.upgradeTokens().size(), 1);
}

// The pinning hook runs on the socket before it opens; a refusal there means
// nothing (and so no token) leaves the process.
class RecordingHooks : public NetHooks {
public:
    void prepareWebSocket(QWebSocket* socket, const QUrl& url) override {
        urls << url;
        // The state is taken inside the hook because by the time connect() finishes the socket has
        // long been opened.
        unopened = socket->state() == QAbstractSocket::UnconnectedState;
        // Thrown after the url was noted, so a refused attempt is recorded as well. The
        // exception's text ends up in the socket's reason.
        if (refuse) throw TlsPinException(url.host(), QStringLiteral("plaintext"));
    }
    QList<QUrl> urls;
    bool unopened = false;
    bool refuse = false;
};

TEST_F(ImSocketTest, TheHooksPrepareTheSocketBeforeItOpens) {
    RecordingHooks hooks;
    auto socket = makeSocket(QStringLiteral("tok-a"), &hooks);
    test::await(socket->connect());
    EXPECT_TRUE(socket->isOnline());
    ASSERT_EQ(hooks.urls.size(), 1);
    EXPECT_EQ(hooks.urls[0], ImSocket::socketUrl());
    EXPECT_TRUE(hooks.unopened);
}

TEST_F(ImSocketTest, ARefusalOfTheHooksSendsNothing) {
    RecordingHooks hooks;
    hooks.refuse = true;
    auto socket = makeSocket(QStringLiteral("tok-a"), &hooks);
    test::await(socket->connect());
    EXPECT_EQ(socket->state().get(), ImConnState::offline);
    // The host in the text is the peer's loopback address, taken from the url the hook was given.
    EXPECT_EQ(socket->reason().get(), QStringLiteral("connect failed: TlsPinException(127.0.0.1, plaintext)"));
    drain();
    EXPECT_TRUE(im.upgradeTokens().isEmpty());
    EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(ImSocketTest, AnUnansweredHandshakeRunsOutAfterTenSeconds) {
    im.setSilentHandshake(true);
    auto socket = makeSocket();
    auto connecting = socket->connect();
    // The request must have reached the peer before the clock moves, otherwise the limit could run
    // out on an attempt that never left the process.
    ASSERT_TRUE(settle([&] { return im.silentHandshakes() == 1; }));
    time.advance(ImSocket::kHandshakeMs - 1);
    drain();
    EXPECT_EQ(socket->state().get(), ImConnState::connecting);
    time.advance(1);
    // The connect future finishes on the timeout too, so a caller awaiting it is not left hanging
    // when the server stays silent.
    ASSERT_TRUE(settle([&] { return connecting.isReady(); }));
    EXPECT_EQ(socket->state().get(), ImConnState::offline);
    EXPECT_TRUE(socket->reason().get().startsWith(QStringLiteral("connect failed: "))) << socket->reason().get().toStdString();
}

TEST_F(ImSocketTest, BackoffGrowsTwoFourEightSixteenThenStaysAtThirtyPlusJitter) {
    im.setSilentHandshake(true);
    jitter = 999;
    auto socket = makeSocket();
    auto first = socket->connect();
    // waits[i] follows failure number i + 1. The fifth wait would double to 32000 and is cut to
    // 30000, where it stays. Jitter is added on top of the cap, so the longest wait here is 30999.
    const qint64 waits[] = {2000, 4000, 8000, 16000, 30000, 30000, 30000};
    for (int i = 0; i < int(std::size(waits)); ++i) {
        SCOPED_TRACE(i);
        // Each round starts once the handshake request of try i + 1 has arrived; the peer leaves
        // it unanswered, so only the clock can end it.
        ASSERT_TRUE(settle([&] { return im.upgradeTokens().size() == i + 1; }));
        time.advance(ImSocket::kHandshakeMs);
        ASSERT_TRUE(settle([&] { return socket->state().get() == ImConnState::offline; }));
        // In the first round this is 2000 + 999 - 1 = 2998 ms, still offline; the millisecond
        // after it starts the next try.
        time.advance(waits[i] + jitter - 1);
        drain();
        EXPECT_EQ(socket->state().get(), ImConnState::offline);
        EXPECT_EQ(int(im.upgradeTokens().size()), i + 1);
        time.advance(1);
        // Checked without spinning the loop: the reconnect timer moves the state to connecting
        // while the clock is being advanced.
        EXPECT_EQ(socket->state().get(), ImConnState::connecting);
    }
    // Seven tries have failed and the eighth is under way; attempt() counts the failures, not the
    // tries.
    EXPECT_EQ(socket->attempt(), int(std::size(waits)));
}

TEST_F(ImSocketTest, ASuccessfulConnectStartsTheBackoffOver) {
    im.setSilentHandshake(true);
    jitter = 0;
    auto socket = makeSocket();
    auto first = socket->connect();
    ASSERT_TRUE(settle([&] { return im.silentHandshakes() == 1; }));
    time.advance(ImSocket::kHandshakeMs);
    ASSERT_TRUE(settle([&] { return socket->state().get() == ImConnState::offline; }));
    // Must come before the clock moves, since the retry fired by the advance is the one the peer
    // has to answer.
    im.setSilentHandshake(false);
    time.advance(2000);  // attempt 1: 2 s
    ASSERT_TRUE(settle([&] { return socket->isOnline(); }));
    EXPECT_EQ(socket->attempt(), 0);

    // The jitter is asked for anew at each scheduling, so a value set now applies to the next
    // reconnect.
    jitter = 321;
    im.drop(kA);
    ASSERT_TRUE(settle([&] { return socket->state().get() == ImConnState::offline; }));
    EXPECT_EQ(socket->reason().get(), QStringLiteral("closed by peer"));
    // 2320 ms is one short of 2000 + 321. Had the earlier failure still counted, the wait would be
    // 4321 ms.
    time.advance(2000 + 321 - 1);
    drain();
    EXPECT_EQ(socket->state().get(), ImConnState::offline);
    time.advance(1);
    ASSERT_TRUE(settle([&] { return socket->isOnline(); }));
    // The silent first try is not counted: connectionsMade() covers completed handshakes,
    // upgradeTokens() every request.
    EXPECT_EQ(im.connectionsMade(), 2);
}

TEST_F(ImSocketTest, CloseDuringConnectEndsIdleEvenWhenTheHandshakeCompletesLater) {
    im.setSilentHandshake(true);
    auto socket = makeSocket();
    auto connecting = socket->connect();
    ASSERT_TRUE(settle([&] { return im.silentHandshakes() == 1; }));
    socket->close();
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    EXPECT_EQ(socket->reason().get(), QStringLiteral("closed by us"));
    // The server answers the handshake after all: the late attempt must not come online.
    im.answerHandshakes();
    // The future of the abandoned connect still has to finish after close().
    ASSERT_TRUE(settle([&] { return connecting.isReady(); }));
    // Depending on timing, the late answer either never becomes a connection or becomes one that
    // is closed again. Both are fine; one that stays open is not.
    ASSERT_TRUE(settle([&] { return im.connectionsMade() == 0 || im.openConnections() == 0; }));
    // Two minutes outlast the handshake limit, several heartbeats and the longest backoff, so a
    // leftover timer would show itself.
    time.advance(120'000);
    drain();
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    EXPECT_EQ(socket->reason().get(), QStringLiteral("closed by us"));
    EXPECT_EQ(im.upgradeTokens().size(), 1);
    EXPECT_EQ(time.live(), 0);
}

TEST_F(ImSocketTest, CloseWhileOfflineCancelsTheReconnect) {
    auto socket = makeSocket(QStringLiteral("tok-unknown"));
    test::await(socket->connect());
    ASSERT_EQ(socket->state().get(), ImConnState::offline);
    // The refused connect has left a reconnect pending, and close() has to take it off the clock
    // as well as change the state.
    socket->close();
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    EXPECT_EQ(socket->reason().get(), QStringLiteral("closed by us"));
    EXPECT_EQ(time.live(), 0);
    time.advance(60'000);
    drain();
    EXPECT_EQ(im.upgradeTokens().size(), 1);
}

TEST_F(ImSocketTest, CloseEndsTheConnectionAndAConnectWithATokenOpensAgain) {
    auto socket = online();
    socket->close();
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    // The state is idle at once, but the peer learns of the close over the network and needs the
    // loop to run.
    ASSERT_TRUE(settle([&] { return im.openConnections() == 0; }));
    EXPECT_EQ(time.live(), 0);  // no heartbeat, no reconnect
    test::await(socket->connect());
    EXPECT_TRUE(socket->isOnline());
    // Coming online clears the "closed by us" left by close(), which, unlike dispose(), is not
    // final.
    EXPECT_EQ(socket->reason().get(), QString());
}

TEST_F(ImSocketTest, WithoutAnyMessageFortySecondsIsAPongTimeout) {
    im.setAnswerPings(false);
    auto socket = online();
    // At the 20 s tick the silence is below the 40 s limit, so a ping goes out; at the next tick
    // it is exactly 40 s and the socket goes down within the tick itself.
    time.advance(ImSocket::kHeartbeatMs);
    ASSERT_TRUE(settle([&] { return im.framesReceived(kA, QStringLiteral("ping")) == 1; }));
    EXPECT_TRUE(socket->isOnline());
    time.advance(ImSocket::kHeartbeatMs);
    EXPECT_EQ(socket->state().get(), ImConnState::offline);
    EXPECT_EQ(socket->reason().get(), QStringLiteral("pong timeout"));
    EXPECT_EQ(socket->attempt(), 1);
}

TEST_F(ImSocketTest, AtThirtyNineSecondsAPingGoesOutInstead) {
    im.setAnswerPings(false);
    auto socket = online();
    // Shifts the last receipt off the heartbeat grid, so that the ticks see 19, 39 and 59 s of
    // silence instead of round multiples of 20.
    time.advance(1000);
    im.pushSync(kA);
    // Any message counts as a sign of life, not just a pong. It is stamped with the clock's time
    // on arrival, so the clock must stand still until then.
    ASSERT_TRUE(settle([&] { return socket->lastReceivedMs() == time.clock.monotonicMs(); }));
    time.advance(19'000);  // tick at 20 s: 19 s since the sync
    time.advance(20'000);  // tick at 40 s: 39 s
    ASSERT_TRUE(settle([&] { return im.framesReceived(kA, QStringLiteral("ping")) == 2; }));
    EXPECT_TRUE(socket->isOnline());
    time.advance(20'000);  // tick at 60 s: 59 s
    EXPECT_EQ(socket->reason().get(), QStringLiteral("pong timeout"));
}

TEST_F(ImSocketTest, AnsweredPingsKeepTheConnectionAlive) {
    auto socket = online();
    for (int i = 1; i <= 6; ++i) {
        time.advance(ImSocket::kHeartbeatMs);
        // Without this wait the next advance could run before the pong is stamped, and the
        // following tick would see 40 s of silence. Six ticks make 120 s, three times the limit.
        ASSERT_TRUE(settle([&] { return socket->lastReceivedMs() == time.clock.monotonicMs(); })) << i;
    }
    EXPECT_TRUE(socket->isOnline());
    EXPECT_EQ(im.framesReceived(kA, QStringLiteral("ping")), 6);
}

TEST_F(ImSocketTest, APingFromTheServerIsAnsweredAndPongsAreNoEvents) {
    auto socket = online();
    EventLog log(*socket);
    im.sendPing(kA);
    ASSERT_TRUE(settle([&] { return im.framesReceived(kA, QStringLiteral("pong")) == 1; }));
    im.pushRaw(kA, peer::ImPeer::frame(ImFrame::kPong) + peer::ImPeer::frame(1, "x") + peer::ImPeer::frame(9));
    // Events keep their order, so the arrival of this sync proves that the frames before it were
    // handled and produced nothing.
    im.pushSync(kA);
    ASSERT_TRUE(settle([&] { return !log.events.isEmpty(); }));
    drain();
    EXPECT_EQ(log.types(), QStringList{QStringLiteral("sync")});
    EXPECT_TRUE(socket->isOnline());
}

TEST_F(ImSocketTest, ACloseFrameGoesDownAndLeavesTheRestOfItsMessage) {
    auto socket = online();
    EventLog log(*socket);
    QList<ImConnState> statesAtDelivery;
    socket->subscribeEvents(&log, [&](const Json&) { statesAtDelivery << socket->state().get(); });
    // All three frames travel in one message: the close frame in the middle ends the handling, so
    // "after" is never read.
    im.pushRaw(kA, peer::ImPeer::dataFrame({{"type", "first"}}) + peer::ImPeer::frame(ImFrame::kClose) +
                       peer::ImPeer::dataFrame({{"type", "after"}}));
    ASSERT_TRUE(settle([&] { return socket->state().get() == ImConnState::offline; }));
    EXPECT_EQ(socket->reason().get(), QStringLiteral("closed by server"));
    ASSERT_TRUE(settle([&] { return !log.events.isEmpty(); }));
    drain();
    // Delivered from the loop after the message was handled, so after the state changed.
    EXPECT_EQ(log.types(), QStringList{QStringLiteral("first")});
    EXPECT_EQ(statesAtDelivery, QList<ImConnState>{ImConnState::offline});
    // The fixture's jitter is 0 here, so the bare backoff of 2000 ms is enough to start the
    // reconnect.
    time.advance(ImSocket::backoffMs(1));
    ASSERT_TRUE(settle([&] { return socket->isOnline(); }));
}

TEST_F(ImSocketTest, AMessageOverTheCapGoesDownAndReconnects) {
    // One data frame whose message is exactly n bytes long.
    const qsizetype cap = qsizetype(ImSocket::kMaxIncomingBytes);
    // The size of a frame with a one-byte blob, less that byte, is what the envelope adds around
    // any blob.
    const qsizetype overhead = peer::ImPeer::dataFrame({{"type", "big"}}, {QByteArray(1, 'x')}).size() - 1;
    const auto sized = [&](qsizetype n) { return peer::ImPeer::dataFrame({{"type", "big"}}, {QByteArray(n - overhead, 'x')}); };
    auto socket = online();
    EventLog log(*socket);
    // Guards the arithmetic above: it holds only while the envelope has the same size for a short
    // blob and a very long one.
    ASSERT_EQ(sized(cap).size(), cap);
    im.pushRaw(kA, sized(cap));
    ASSERT_TRUE(settle([&] { return log.events.size() == 1; }));
    EXPECT_EQ(ImFrame::bytesOf(log.events[0]["content"])->size(), cap - overhead);
    EXPECT_TRUE(socket->isOnline());

    // The cap itself is still accepted; one byte more takes the connection down, and the oversized
    // message yields no event.
    im.pushRaw(kA, sized(cap + 1));
    ASSERT_TRUE(settle([&] { return socket->state().get() == ImConnState::offline; }));
    EXPECT_EQ(socket->reason().get(), QStringLiteral("message too large"));
    drain();
    EXPECT_EQ(log.events.size(), 1);
    time.advance(ImSocket::backoffMs(1));
    ASSERT_TRUE(settle([&] { return socket->isOnline(); }));
}

TEST_F(ImSocketTest, EventsArriveInOrderAndBadFramesVanish) {
    auto socket = online();
    EventLog log(*socket);
    im.pushRaw(kA, QByteArray("not a frame at all, but long enough to look like a header"));
    im.pushRaw(kA, peer::ImPeer::frame(ImFrame::kData));                     // empty payload
    im.pushRaw(kA, peer::ImPeer::frame(ImFrame::kData, "{\"type\":\"x\"}"));  // not an envelope
    im.pushSplit(kA, {{"type", "cut"}});                                     // cut across two messages
    im.pushBatch(kA, {{{"type", "one"}}, {{"type", "two"}}});
    im.push(kA, {{"type", "push"}, {"id", "9"}}, {QByteArray("sealed")});
    ASSERT_TRUE(settle([&] { return log.events.size() == 3; }));
    // Three events are what the test expects, so a fourth from one of the bad frames could only
    // show up after settle() has returned.
    drain();
    EXPECT_EQ(log.types(), (QStringList{"one", "two", "push"}));
    EXPECT_EQ(log.events[2].value("content", Json()), binaryJson("sealed"));
    EXPECT_TRUE(socket->isOnline());
}

TEST_F(ImSocketTest, SendTakesAMapOnlyWhileOnline) {
    auto socket = makeSocket();
    EXPECT_FALSE(socket->send({{"type", "typing"}, {"to", "1002"}}));
    auto connecting = socket->connect();
    EXPECT_FALSE(socket->send({{"type", "typing"}, {"to", "1002"}}));
    ASSERT_TRUE(settle([&] { return socket->isOnline(); }));
    EXPECT_TRUE(socket->send({{"type", "typing"}, {"to", "1002"}}));
    // The length is given because the bytes start with a zero, where a plain C string would end:
    // two control bytes and six letters make 8.
    EXPECT_TRUE(socket->send({{"type", "chat"}, {"to", "1002"}, {"content", binaryJson(QByteArray("\x00\x01sealed", 8))}}));
    ASSERT_TRUE(settle([&] { return im.framesReceived(kA, QStringLiteral("chat")) == 1; }));
    EXPECT_EQ(im.framesReceived(kA, QStringLiteral("typing")), 1);
    EXPECT_EQ(im.framesReceived(kA), 2);  // nothing of the earlier tries was kept
    const peer::ImPeerFrame& chat = im.received().last();
    // The binary value leaves the map and arrives as a blob beside it; the peer sees no "content"
    // in the map.
    EXPECT_EQ(chat.map, (Json{{"type", "chat"}, {"to", "1002"}}));
    EXPECT_EQ(chat.blobs, QList<QByteArray>{QByteArray("\x00\x01sealed", 8)});
}

TEST_F(ImSocketTest, AfterDisposeNoEventIsDelivered) {
    auto socket = online();
    EventLog log(*socket);
    // Disposed while the message that carried an event is still being handled.
    QObject ctx;
    socket->state().changes(&ctx, [&](ImConnState s) {
        // The close frame turns the state to offline while the sync event still waits for the
        // loop, so dispose() has to stop an event already queued.
        if (s == ImConnState::offline) socket->dispose();
    });
    im.pushRaw(kA, peer::ImPeer::dataFrame({{"type", "sync"}}) + peer::ImPeer::frame(ImFrame::kClose));
    ASSERT_TRUE(settle([&] { return socket->disposed(); }));
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    drain();
    EXPECT_TRUE(log.events.isEmpty());
    // After dispose() a connect still finishes, but it sends no request and sets no timer.
    test::await(socket->connect());
    EXPECT_EQ(socket->state().get(), ImConnState::idle);
    EXPECT_EQ(im.upgradeTokens().size(), 1);
    EXPECT_EQ(time.live(), 0);
}

TEST_F(ImSocketTest, StalenessIsFortySecondsAndBackoffIsCapped) {
    EXPECT_FALSE(ImSocket::isStale(1000, 1000 + 39'999));
    EXPECT_TRUE(ImSocket::isStale(1000, 1000 + 40'000));
    // Holds one value for each n from 0 to 10. If kMaxAttempt goes above 10, the table has to grow
    // with it, or the loop reads past its end.
    const qint64 expected[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000, 30000, 30000, 30000};
    for (int n = 0; n <= ImSocket::kMaxAttempt; ++n) EXPECT_EQ(ImSocket::backoffMs(n), expected[n]) << n;
}

}  // namespace
}  // namespace zk
