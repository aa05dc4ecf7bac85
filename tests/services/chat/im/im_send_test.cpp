// Sending texts against the test peer's IM socket: acknowledged, refused,
// unanswered, over HTTP, queued and flushed or given up; the stored copy
// follows every outcome whether or not a chat room shows it.
#include "services/chat/im/im_send_fixture.h"

namespace zk {
namespace im_send_test {

using test::await;

// Runs the outcomes of a send from the stored local copy to the final row. A test passes the copy
// to the outbox and then steers the surroundings: the peer holds, refuses or drops, the HTTP fake
// gets its reply, or the manual clock moves. Effects arrive later through signals and store
// writes, so checks poll with settle() until rows, acks or settled items agree. SendOutcome::sent
// means only that the text was handed over; the ack, a refusal or silence decides afterwards what
// becomes of the row.
const QString kDirect = QStringLiteral("1:1002");
const QString kGroup = QStringLiteral("2:77");

// For calls straight to sendText(), which go past the outbox and need no stored copy. The cid
// stays unset unless a test fills it in.
ImOutgoing outgoing(int convType, const QString& id, const QString& content, const QString& extra = {}) {
    ImOutgoing out;
    out.convType = convType;
    out.id = id;
    out.content = content;
    out.extra = extra;
    return out;
}

class ImSendTest : public test::ImSendFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ImSendFixture::SetUp());
        im.setGroup(QStringLiteral("77"), {QStringLiteral("1001"), QStringLiteral("1002")});
    }
    SendOutcome send(const ChatMessage& local) {
        // "1:1002" splits into conversation type 1 and id "1002". The result is used unchecked, so
        // the copy's key must be well formed.
        const auto parts = parseConvKey(local.convkey);
        return await(outbox->sendOrQueue(local.id, parts->convtype, parts->id, local.content));
    }
    // Counts from the start of the test, since acks is not cleared between the cases of a loop.
    bool waitAcks(int n) { return settle([&] { return acks.size() >= n; }); }
};

TEST_F(ImSendTest, AnAckedTextReplacesItsStoredLocalCopyInTheStore) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    const ChatMessage local = localCopy(kDirect, QStringLiteral("hello"));
    EXPECT_EQ(send(local), SendOutcome::sent);

    // What went out: sealed for every device of the peer and of the own account.
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")) == 1; }));
    const peer::ImPeerFrame frame = im.received().last();
    EXPECT_EQ(frame.map.value("to", ""), "1002");
    EXPECT_EQ(frame.map.value("cid", ""), local.id.toStdString());
    EXPECT_EQ(frame.map.value("kind", 0), 1);
    ASSERT_EQ(frame.blobs.size(), 1);
    // The fake seals into readable text: the devices it sealed for, a bar, then the plain text.
    EXPECT_EQ(frame.blobs[0], QByteArray("sealed:1001:dev-me,1002:d1|hello"));

    // The signal does not promise that the rows have changed yet, so the store is waited for
    // separately below.
    ASSERT_TRUE(waitAcks(1));
    EXPECT_EQ(acks[0], (ImAck{im.lastServerId(), local.id, 1}));
    // No chat room is open: the store alone holds the message, now acknowledged.
    ASSERT_TRUE(settle([&] { return storedIds(kDirect) == QStringList{im.lastServerId()}; }));
    const ChatMessage acked = *stored(kDirect, im.lastServerId());
    EXPECT_FALSE(acked.pending);
    EXPECT_FALSE(acked.failed);
    EXPECT_EQ(acked.seq, 1);
    // The server copy keeps the local id as its cid, so it can still be matched to the text it
    // came from.
    EXPECT_EQ(acked.cid, local.id);
    EXPECT_EQ(acked.content, QStringLiteral("hello"));
    // A text still watched here could be marked failed at the ack bound although it was
    // acknowledged.
    EXPECT_TRUE(sender->watching().isEmpty());
}

TEST_F(ImSendTest, ARefusedTextIsMarkedFailedWithTheServersCode) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    // Set before sending, because it applies to the next text the peer receives.
    im.rejectNext(QStringLiteral("im.not_friend"));
    const ChatMessage local = localCopy(kDirect, QStringLiteral("refused"));
    EXPECT_EQ(send(local), SendOutcome::sent);  // the refusal comes later
    ASSERT_TRUE(settle([&] { return !rejects.isEmpty(); }));
    EXPECT_EQ(rejects[0], (SendReject{local.id, QStringLiteral("im.not_friend")}));
    // A refused text has no server id, so its row stays under the local one.
    ASSERT_TRUE(settle([&] { return stored(kDirect, local.id)->failed; }));
    EXPECT_FALSE(stored(kDirect, local.id)->pending);
    EXPECT_TRUE(acks.isEmpty());
}

TEST_F(ImSendTest, AnUnansweredTextTurnsFailedAndCanBeSentAgain) {
    const struct {
        const char* name;
        bool drop;  // else the server stays silent
    } cases[] = {{"the socket drops before the ack", true}, {"no answer within the bound", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(goOnline());
        // The peer takes the frame but keeps its answer back, which leaves the text unanswered in
        // both cases.
        im.hold();
        const ChatMessage local = localCopy(kDirect, QString::fromLatin1(c.name));
        EXPECT_EQ(send(local), SendOutcome::sent);
        // Waits for the frame to arrive, so the drop or the timeout hits a text that was really
        // delivered.
        ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")) > 0; }));
        EXPECT_TRUE(stored(kDirect, local.id)->pending);
        if (c.drop) {
            im.drop(QStringLiteral("1001"));
            ASSERT_TRUE(settle([&] { return !socket->isOnline(); }));
        } else {
            // The bound is exact: one millisecond short of kAckWaitMs the text is still pending,
            // and the next one turns it failed.
            time.advance(ImSender::kAckWaitMs - 1);
            EXPECT_TRUE(stored(kDirect, local.id)->pending);
            time.advance(1);
        }
        ASSERT_TRUE(settle([&] { return stored(kDirect, local.id)->failed; }));
        EXPECT_FALSE(stored(kDirect, local.id)->pending);

        // Sent again once online: the stored copy is pending, then acknowledged.
        im.received();
        // The second case starts with the ack of the first already in the list.
        const int before = int(acks.size());
        // Closed before release(), so an answer held for the first try cannot come in over the old
        // connection. It would carry the same cid and pass for the ack of the resend.
        socket->close();
        im.release();
        im.drop();
        ASSERT_NO_FATAL_FAILURE(goOnline());
        ASSERT_TRUE(await(outbox->resend(kDirect, local.id)));
        ASSERT_TRUE(waitAcks(before + 1));
        // Resending keeps the local id as the cid, so the new ack finds the same row.
        EXPECT_EQ(acks.last().cid, local.id);
        ASSERT_TRUE(settle([&] { return stored(kDirect, acks.last().messageId).has_value() && !stored(kDirect, local.id); }));
        EXPECT_FALSE(stored(kDirect, acks.last().messageId)->failed);
        // Leaves the socket offline, so the next case makes a connection of its own.
        socket->close();
    }
}

TEST_F(ImSendTest, ALateAckStillReachesAStoredCopyThatTurnedFailed) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    im.hold();
    const ChatMessage local = localCopy(kDirect, QStringLiteral("slow server"));
    EXPECT_EQ(send(local), SendOutcome::sent);
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")) > 0; }));
    time.advance(ImSender::kAckWaitMs);
    ASSERT_TRUE(settle([&] { return stored(kDirect, local.id)->failed; }));
    // Failing at the bound is not final: the row still has its local id, so the ack that now
    // arrives finds it and clears the mark.
    im.release();
    ASSERT_TRUE(waitAcks(1));
    ASSERT_TRUE(settle([&] { return storedIds(kDirect) == QStringList{acks[0].messageId}; }));
    EXPECT_FALSE(stored(kDirect, acks[0].messageId)->failed);
}

TEST_F(ImSendTest, AnOfflineDirectTextGoesOverHttp) {
    const struct Case {
        const char* name;
        ImSendReply reply;
        SendOutcome outcome;
        // What the store shall show: replaced by the server copy, still pending in the outbox, or
        // marked failed.
        enum { acked, queued, failed } stored;
    } cases[] = {
        {"accepted", {true, {}, QStringLiteral("9001")}, SendOutcome::sent, Case::acked},
        {"server error", {false, QStringLiteral("system.server_error"), {}}, SendOutcome::queued, Case::queued},
        {"refused", {false, QStringLiteral("im.not_friend"), {}}, SendOutcome::queued, Case::queued},
        // Taken without a server id: nothing will ever acknowledge it.
        {"accepted without an id", {true, {}, {}}, SendOutcome::sent, Case::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of one below means one request for this text.
        api.sends.clear();
        api.sendReply = c.reply;
        const ChatMessage local = localCopy(kDirect, QString::fromLatin1(c.name));
        // A refusal over HTTP queues the text just as a server error does, whereas the same code
        // over the socket marks it failed.
        EXPECT_EQ(send(local), c.outcome);
        ASSERT_EQ(api.sends.size(), 1);
        EXPECT_EQ(api.sends[0].to, QStringLiteral("1002"));
        EXPECT_EQ(api.sends[0].cid, local.id);
        EXPECT_EQ(api.sends[0].kind, 1);
        EXPECT_EQ(api.sends[0].sealed, QByteArray("sealed:1001:dev-me,1002:d1|") + c.name);
        if (c.stored == Case::acked) {
            // The HTTP reply brings an id but no seq, so the ack made from it carries 0.
            EXPECT_EQ(acks.last(), (ImAck{QStringLiteral("9001"), local.id, 0}));
            // The acknowledged copy goes in first; the local one leaves once that has committed.
            ASSERT_TRUE(settle([&] { return stored(kDirect, QStringLiteral("9001")).has_value() && !stored(kDirect, local.id); }));
            EXPECT_FALSE(stored(kDirect, QStringLiteral("9001"))->pending);
        } else if (c.stored == Case::queued) {
            EXPECT_TRUE(stored(kDirect, local.id)->pending);
            // Looked up as the last item, because the text queued by an earlier case is still
            // waiting in front of it.
            EXPECT_EQ(outbox->outbox().items().last().localId, local.id);
        } else {
            ASSERT_TRUE(settle([&] { return stored(kDirect, local.id)->failed; }));
            EXPECT_FALSE(stored(kDirect, local.id)->pending);
            // The clock has not moved in this test, so the row failed at once instead of waiting
            // out the ack bound, and no watch is left.
            EXPECT_TRUE(sender->watching().isEmpty());
            // Failed like any unanswered text: it can be sent again.
            api.sendReply = {true, {}, QStringLiteral("9002")};
            ASSERT_TRUE(await(outbox->resend(kDirect, local.id)));
            ASSERT_TRUE(settle([&] { return stored(kDirect, QStringLiteral("9002")).has_value() && !stored(kDirect, local.id); }));
        }
    }
    // The socket was never connected, so every text above took the HTTP road.
    EXPECT_EQ(im.framesReceived(), 0);
}

TEST_F(ImSendTest, AQueuedGroupTextIsFlushedOnReconnectAndKeepsItsCopyUntilTheAck) {
    const ChatMessage local = localCopy(kGroup, QStringLiteral("to the group"));
    EXPECT_EQ(send(local), SendOutcome::queued);
    EXPECT_TRUE(api.sends.isEmpty());  // a group has no HTTP road
    // Mirrored into the store: it survives a restart.
    const QList<Json> saved = await(store->loadOutbox());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(OutboxItem::fromJson(saved[0]).localId, local.id);

    // Held before connecting, because connecting starts the flush and a quick ack would remove the
    // local copy before it can be checked.
    im.hold();
    ASSERT_NO_FATAL_FAILURE(goOnline());
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("group_chat")) == 1; }));
    ASSERT_TRUE(settle([&] { return !settledItems.isEmpty(); }));
    // Settled with true while the ack is still held: the outbox is done with an item once it is
    // handed over.
    EXPECT_EQ(settledItems[0], qMakePair(local.id, true));
    EXPECT_TRUE(outbox->outbox().isEmpty());
    // The item leaves the stored queue together with the one in memory; otherwise a restart would
    // send the text twice.
    EXPECT_TRUE(await(store->loadOutbox()).isEmpty());
    const peer::ImPeerFrame frame = im.received().last();
    EXPECT_EQ(frame.map.value("group_id", ""), "77");
    EXPECT_EQ(frame.blobs.value(0), QByteArray("group:k1-77|to the group"));

    // Sent, not yet acknowledged: the stored copy is still there.
    drain();
    // Checked after drain(), since a row removed too early might otherwise just not be gone yet.
    ASSERT_TRUE(stored(kGroup, local.id).has_value());
    EXPECT_TRUE(stored(kGroup, local.id)->pending);

    im.release();
    ASSERT_TRUE(waitAcks(1));
    ASSERT_TRUE(settle([&] { return storedIds(kGroup) == QStringList{acks[0].messageId}; }));
    EXPECT_EQ(stored(kGroup, acks[0].messageId)->cid, local.id);
}

TEST_F(ImSendTest, AQueuedGroupTextIsGivenUpAfterThreeFlushes) {
    e2e.groupKey = false;  // sealing fails every time
    const ChatMessage local = localCopy(kGroup, QStringLiteral("never sealed"));
    EXPECT_EQ(send(local), SendOutcome::queued);

    ASSERT_NO_FATAL_FAILURE(goOnline());  // flush 1
    // A pending retry shows that the first flush has ended in failure, so the attempt count can be
    // read.
    ASSERT_TRUE(settle([&] { return outbox->retryPending(); }));
    EXPECT_EQ(outbox->outbox().items().value(0).attempts, 1);
    // The count is stored as well, so a restart does not grant the text a fresh set of tries.
    EXPECT_EQ(OutboxItem::fromJson(await(store->loadOutbox()).value(0)).attempts, 1);
    time.advance(ImOutbox::kRetryMs[0] - 1);
    EXPECT_EQ(outbox->outbox().items().value(0).attempts, 1);
    time.advance(1);  // flush 2, 3 s later
    // Read without settle(): the retry runs within advance().
    EXPECT_EQ(outbox->outbox().items().value(0).attempts, 2);
    EXPECT_TRUE(settledItems.isEmpty());
    time.advance(ImOutbox::kRetryMs[1]);  // flush 3, 10 s later
    ASSERT_TRUE(settle([&] { return !settledItems.isEmpty(); }));
    // The third failure ends it. Instead of waiting with three attempts, the item leaves both
    // queues, is reported with false, and its row turns failed.
    EXPECT_EQ(settledItems[0], qMakePair(local.id, false));
    EXPECT_TRUE(outbox->outbox().isEmpty());
    EXPECT_TRUE(await(store->loadOutbox()).isEmpty());
    ASSERT_TRUE(settle([&] { return stored(kGroup, local.id)->failed; }));
    EXPECT_EQ(im.framesReceived(QStringLiteral("1001"), QStringLiteral("group_chat")), 0);
    EXPECT_FALSE(outbox->retryPending());
    // With nothing queued no timer remains and the count is back at 0.
    EXPECT_EQ(outbox->retryCount(), 0);
}

TEST_F(ImSendTest, WithoutAnE2eLayerNothingLeavesAndTextsWaitInTheOutbox) {
    // Rebuilds the engine with an empty E2E port, replacing the parts SetUp() made with the fake
    // one.
    build({});
    ASSERT_NO_FATAL_FAILURE(goOnline());
    EXPECT_FALSE(sender->e2eReady().get());
    const struct {
        const char* name;
        QString convKey;
    } cases[] = {{"direct", kDirect}, {"group", kGroup}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChatMessage local = localCopy(c.convKey, QStringLiteral("secret"));
        EXPECT_EQ(send(local), SendOutcome::queued);
        const auto parts = parseConvKey(c.convKey);
        // Asked directly, the sender answers notEncrypted and does not fall back to plain text.
        EXPECT_EQ(await(sender->sendText(outgoing(parts->convtype, parts->id, QStringLiteral("secret")))),
                  SendResult::notEncrypted);
    }
    // The retry timer finds the keys not ready and does nothing.
    time.advance(ImOutbox::kRetryMs[0]);
    drain();
    // Both items are still there: passes without ready keys do not use up their attempts.
    EXPECT_EQ(outbox->outbox().items().size(), 2);
    EXPECT_EQ(im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")), 0);
    EXPECT_EQ(im.framesReceived(QStringLiteral("1001"), QStringLiteral("group_chat")), 0);
    // An offline direct text may go over HTTP, so that road is checked for leaks of the unsealed
    // text too.
    EXPECT_TRUE(api.sends.isEmpty());
}

TEST_F(ImSendTest, QueuedTextsGoOutOnceTheKeysBecomeReady) {
    e2e.keysReady = false;
    // build() has already made the keys ready, so they are asked for again to bring the sender
    // back to not ready.
    await(sender->ensureKeys());
    ASSERT_NO_FATAL_FAILURE(goOnline());
    const ChatMessage local = localCopy(kDirect, QStringLiteral("after keys"));
    EXPECT_EQ(send(local), SendOutcome::queued);
    e2e.keysReady = true;
    // The socket stays connected and the clock stands still, so it is the keys becoming ready that
    // starts the flush.
    await(sender->ensureKeys());
    ASSERT_TRUE(waitAcks(1));
    EXPECT_EQ(acks[0].cid, local.id);
    EXPECT_EQ(settledItems.value(0), qMakePair(local.id, true));
}

TEST_F(ImSendTest, StoppingDropsTheAccountsItemsAndWatches) {
    const ChatMessage local = localCopy(kGroup, QStringLiteral("first account"));
    EXPECT_EQ(send(local), SendOutcome::queued);
    outbox->stop();
    sender->stop();
    // Connecting is what flushes a queue, so an item that survived the stop would go out here.
    ASSERT_NO_FATAL_FAILURE(goOnline());
    drain();
    EXPECT_EQ(im.framesReceived(QStringLiteral("1001"), QStringLiteral("group_chat")), 0);
    EXPECT_TRUE(outbox->outbox().isEmpty());
    // Stopping also drops the ready state, so the keys must be ensured anew before anything can be
    // sealed.
    EXPECT_FALSE(sender->e2eReady().get());
}

// The account signs out while a text is on its way: its failure must not
// queue it, for the queue is stored under whoever is signed in by then.
TEST_F(ImSendTest, ATextInFlightWhenStoppedIsNeitherQueuedNorStored) {
    FlightSignal answer;
    // Points at a signal of this test, which has to outlive the held request.
    api.holdSends = &answer;
    // The reply that queues an offline text in the HTTP test, so only the stop can make the
    // difference here.
    api.sendReply = ImSendReply{false, QStringLiteral("im.not_friend"), {}};
    const ChatMessage local = localCopy(kDirect, QStringLiteral("first account"));
    const auto parts = parseConvKey(local.convkey);
    // The task starts at once and is kept instead of awaited, which lets the test act while it is
    // suspended.
    QCoro::Task<SendOutcome> sending = outbox->sendOrQueue(local.id, parts->convtype, parts->id, local.content);
    // One recorded request means the send is now waiting for its answer, past every check made
    // before it.
    ASSERT_TRUE(settle([&] { return api.sends.size() == 1; }));
    outbox->stop();
    sender->stop();
    Q_EMIT answer.done();
    // Failed and not queued, although the reply is one that otherwise leads to the queue.
    EXPECT_EQ(await(std::move(sending)), SendOutcome::failed);
    EXPECT_TRUE(outbox->outbox().isEmpty());
    EXPECT_TRUE(await(store->loadOutbox()).isEmpty());
}

TEST_F(ImSendTest, SendTextEdgeCases) {
    ASSERT_NO_FATAL_FAILURE(goOnline());
    // Nothing at all to send.
    EXPECT_EQ(await(sender->sendText(outgoing(1, QStringLiteral("1002"), {}))), SendResult::failed);
    // An empty body with an extra goes out with an empty blob.
    EXPECT_EQ(await(sender->sendText(outgoing(1, QStringLiteral("1002"), {}, QStringLiteral("{\"burn\":5}")))),
              SendResult::sent);
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("chat")) == 1; }));
    // An empty blob is not written into the envelope at all, so the peer reads a list of none.
    EXPECT_TRUE(im.received().last().blobs.isEmpty());
    EXPECT_EQ(im.received().last().map.value("extra", ""), "{\"burn\":5}");
    // A peer without device keys cannot be sealed for.
    EXPECT_EQ(await(sender->sendText(outgoing(1, QStringLiteral("4040"), QStringLiteral("x")))),
              SendResult::notEncrypted);
    // Mentions, a reply target and everybody mentioned in a group frame.
    ImOutgoing group = outgoing(2, QStringLiteral("77"), QStringLiteral("hi"));
    group.cid = QStringLiteral("local:z-1");
    group.at = {QStringLiteral("1002")};
    group.atAll = true;
    group.replyTo = QStringLiteral("55");
    EXPECT_EQ(await(sender->sendText(group)), SendResult::sent);
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("group_chat")) == 1; }));
    const Json map = im.received().last().map;
    // The braces build an array with one element, which is what the frame carries.
    EXPECT_EQ(map.value("at", Json()), (Json{"1002"}));
    EXPECT_EQ(map.value("atall", false), true);
    EXPECT_EQ(map.value("replyto", ""), "55");
    // A group text is addressed by "group_id" alone.
    EXPECT_FALSE(map.contains("to"));
    // Typing goes out only online and with a peer.
    sender->sendTyping(QString());
    sender->sendTyping(QStringLiteral("1002"));
    ASSERT_TRUE(settle([&] { return im.framesReceived(QStringLiteral("1001"), QStringLiteral("typing")) == 1; }));
}

TEST_F(ImSendTest, AfterARestartQueuedTextsComeBackAndTextsInFlightTurnFailed) {
    const ChatMessage queued = localCopy(kGroup, QStringLiteral("queued before quitting"));
    EXPECT_EQ(send(queued), SendOutcome::queued);
    // Switched off only after queuing, so the item is in the outbox and then fails to be sealed.
    e2e.groupKey = false;  // its flush on connecting fails
    ASSERT_NO_FATAL_FAILURE(goOnline());
    // Waits until the failed flush has been counted, for the restored item must come back with one
    // attempt used.
    ASSERT_TRUE(settle([&] { return outbox->retryPending(); }));
    im.hold();  // the ack never comes: the app quits first
    const ChatMessage inFlight = localCopy(kDirect, QStringLiteral("in flight when quitting"));
    EXPECT_EQ(send(inFlight), SendOutcome::sent);
    // The app ends: nothing of it runs any more.
    outbox.reset();
    sender.reset();
    socket->close();
    // The watch went with the sender, so nothing is left to fail this row. It is the state
    // restore() has to settle.
    EXPECT_TRUE(stored(kDirect, inFlight.id)->pending);

    // The next start: a new engine over the same rows.
    store = std::make_unique<ImStore>([this] {
        ImStoreDeps d;
        d.database = [this] { return db.get(); };
        d.signedInSn = [] { return QStringLiteral("1001"); };
        return d;
    }());
    // Store and socket are renewed before build(), which takes their raw pointers.
    socket = makeSocket(QStringLiteral("tok-a"));
    build(e2e.ports());
    await(outbox->restore());
    const QList<OutboxItem> items = outbox->outbox().items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].localId, queued.id);
    // The attempt used before the restart still counts, so two flushes remain of the three.
    EXPECT_EQ(items[0].attempts, 1);
    // The outbox still has this text, so its row may go on waiting.
    EXPECT_TRUE(stored(kGroup, queued.id)->pending);
    // This one has no outbox item and its ack can no longer be expected, so it would stay pending
    // for good; marked failed, it can be sent again.
    EXPECT_TRUE(stored(kDirect, inFlight.id)->failed);
    EXPECT_FALSE(stored(kDirect, inFlight.id)->pending);
}

}  // namespace im_send_test
}  // namespace zk
