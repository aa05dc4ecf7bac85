/*
 * Checks how ImStore lays out a conversation's messages in the local database and what each
 * operation writes. Messages lie in id order in chunk rows (c0, c1 and so on) of up to 200, beside
 * a meta row whose "n" is the number of chunks and whose "hi" holds one last id per chunk. Many
 * tests call tick() and then writtenSince(), which together name exactly the rows an operation
 * wrote. The store also answers from memory, so a test calls reopen() before it claims something
 * about the rows themselves. The later tests watch SQLite directly to see that an operation
 * commits once, or leaves nothing behind when it fails.
 */
#include "services/chat/im/im_store.h"

#include "im_store_fixture.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <atomic>

namespace zk {
namespace im_store_messages_test {

using test::await;

// A conversation key is the conversation's type and id joined by a colon; type 2 with id 7 gives
// "2:7".
const QString kConv = QStringLiteral("1:42");

class ImStoreMessagesTest : public test::ImStoreFixture {
protected:
    // Stores messages first..last (as ids) in pages.
    void fill(int first, int last, const QString& convKey = kConv) {
        // The whole range goes in with one merge, so on an empty conversation the chunks are cut
        // at every 200th message: fill(1, 201) gives a c0 of 200 and a c1 of 1.
        QList<ChatMessage> page;
        for (int i = first; i <= last; ++i) page << msg(QString::number(i), convKey);
        await(store->mergeMessages(convKey, page));
    }
    // A missing row reads as a null Json, so a comparison fails cleanly instead of touching an
    // empty optional.
    Json meta(const QString& convKey = kConv) { return row(QStringLiteral("msgs:") + convKey + QStringLiteral(":meta")).value_or(Json()); }
};

TEST_F(ImStoreMessagesTest, AppendingThe200thTo202ndWritesOnlyTheRowsTheyNeed) {
    // One call per id on purpose: the appends, not a single merge, are what leaves "hi" at the
    // first id while c0 grows to 199.
    for (int i = 1; i <= 199; ++i) await(store->putMessage(kConv, msg(QString::number(i))));
    EXPECT_EQ(meta(), (Json{{"n", 1}, {"hi", {"1"}}}));  // the last entry lags behind the appends

    qint64 t = tick();
    await(store->putMessage(kConv, msg(QStringLiteral("200"))));
    // The 200th still fits into c0, so the meta row is left alone.
    EXPECT_EQ(writtenSince(t), QStringList{QStringLiteral("msgs:1:42:c0")});
    EXPECT_EQ(listOf(QStringLiteral("msgs:1:42:c0")).size(), 200u);

    t = tick();
    await(store->putMessage(kConv, msg(QStringLiteral("201"))));
    EXPECT_EQ(writtenSince(t), (QStringList{QStringLiteral("msgs:1:42:c1"), QStringLiteral("msgs:1:42:meta")}));
    // Opening c1 is the moment at which c0's entry is put right, from "1" to "200". Until then the
    // last entry of "hi" must not be read as the newest id.
    EXPECT_EQ(meta(), (Json{{"n", 2}, {"hi", {"200", "201"}}}));
    EXPECT_EQ(listOf(QStringLiteral("msgs:1:42:c1")).size(), 1u);

    t = tick();
    await(store->putMessage(kConv, msg(QStringLiteral("202"))));
    EXPECT_EQ(writtenSince(t), QStringList{QStringLiteral("msgs:1:42:c1")});
    EXPECT_EQ(listOf(QStringLiteral("msgs:1:42:c1")).size(), 2u);
    EXPECT_EQ(listOf(QStringLiteral("msgs:1:42:c0")).size(), 200u);

    // The newest messages kept in memory are those of the chunk the write touched.
    EXPECT_EQ(idsOf(await(store->loadMessages(kConv))), (QStringList{"201", "202"}));
    // The id given is excluded and need not be the oldest in memory: the 30 before 201 are 171 to
    // 200, all of them from c0.
    const QList<ChatMessage> before = await(store->loadBefore(kConv, QStringLiteral("201")));
    ASSERT_EQ(before.size(), 30);
    EXPECT_EQ(before.first().id, QStringLiteral("171"));
    EXPECT_EQ(before.last().id, QStringLiteral("200"));
    // A store with empty caches reads the newest 30 from the rows.
    reopen();
    const QList<ChatMessage> fresh = await(store->loadMessages(kConv));
    ASSERT_EQ(fresh.size(), 30);
    EXPECT_EQ(fresh.last().id, QStringLiteral("202"));
    EXPECT_EQ(await(store->messageKeys()), QStringList{kConv});
}

TEST_F(ImStoreMessagesTest, AServerPageEqualToTheStoredMessagesWritesNothing) {
    fill(1, 300);
    QList<ChatMessage> page;
    for (int i = 150; i <= 250; ++i) page << msg(QString::number(i));
    const qint64 t = tick();
    // The page covers 150 to 250 and so touches both c0 (1 to 200) and c1 (201 to 300), yet equal
    // content must not cause a write to either.
    const auto merged = await(store->mergeServerMessages(kConv, page));
    EXPECT_TRUE(writtenSince(t).isEmpty());
    EXPECT_EQ(merged.list.size(), 101);
    EXPECT_EQ(merged.keptPlain, 0);

    // One changed message rewrites its chunk only.
    page[60].content = QStringLiteral("edited");
    // Index 60 of a page starting at 150 is id 210, which lies in c1.
    const qint64 t2 = tick();
    await(store->mergeServerMessages(kConv, page));
    EXPECT_EQ(writtenSince(t2), QStringList{QStringLiteral("msgs:1:42:c1")});
}

TEST_F(ImStoreMessagesTest, AnIdBeforeEveryStoredOneRecutsEveryChunk) {
    fill(100, 699);
    ASSERT_EQ(meta()["n"], 3);
    const qint64 t = tick();
    // The chunks hold 100-299, 300-499 and 500-699. The new first message pushes the last one of
    // each chunk into the next: 99-298, 299-498, 499-698, and 699 alone in a new c3. Ids compare
    // as numbers here; as text "99" would come after "100".
    await(store->putMessage(kConv, msg(QStringLiteral("99"))));
    EXPECT_EQ(writtenSince(t), (QStringList{QStringLiteral("msgs:1:42:c0"), QStringLiteral("msgs:1:42:c1"),
                                            QStringLiteral("msgs:1:42:c2"), QStringLiteral("msgs:1:42:c3"),
                                            QStringLiteral("msgs:1:42:meta")}));
    EXPECT_EQ(meta(), (Json{{"n", 4}, {"hi", {"298", "498", "698", "699"}}}));
    EXPECT_EQ(listOf(QStringLiteral("msgs:1:42:c3")).size(), 1u);
    const QList<ChatMessage> all = await(store->allMessages(kConv));
    ASSERT_EQ(all.size(), 601);
    EXPECT_EQ(all.first().id, QStringLiteral("99"));
}

TEST_F(ImStoreMessagesTest, ServerCopiesKeepReadableStoredTextsAndBurns) {
    ChatMessage plain = msg(QStringLiteral("10"));
    plain.content = QStringLiteral("I can read this");
    ChatMessage burned = msg(QStringLiteral("11"));
    burned.state = MsgState::burned;
    burned.content.clear();
    await(store->mergeMessages(kConv, {plain, burned}));

    ChatMessage sealed10 = msg(QStringLiteral("10"));
    // A server copy that could not be opened carries a placeholder text, which must not replace a
    // text stored in readable form.
    sealed10.undecryptable = true;
    sealed10.content = QStringLiteral("[cannot open]");
    ChatMessage sealed11 = sealed10;
    sealed11.id = QStringLiteral("11");
    const auto merged = await(store->mergeServerMessages(kConv, {sealed10, sealed11}));
    // Counts only the readable text that was kept for id 10. The burn of id 11 is kept as well but
    // does not add to it.
    EXPECT_EQ(merged.keptPlain, 1);
    EXPECT_EQ(merged.list[0].content, QStringLiteral("I can read this"));
    EXPECT_FALSE(merged.list[0].undecryptable);
    EXPECT_EQ(merged.list[1].state, MsgState::burned);
    EXPECT_TRUE(merged.list[1].content.isEmpty());
    // The answer above could come from memory; the rows have to hold the kept text too.
    reopen();
    EXPECT_EQ(await(store->allMessages(kConv))[0].content, QStringLiteral("I can read this"));
}

// An ack or a backup can write a copy taken before the recall or burn came.
TEST_F(ImStoreMessagesTest, AnOlderCopyWrittenLateLeavesARecallOrBurnAsItIs) {
    ChatMessage text = msg(QStringLiteral("20"));
    text.content = QStringLiteral("take this back");
    ChatMessage other = msg(QStringLiteral("21"));
    other.content = QStringLiteral("gone after reading");
    await(store->mergeMessages(kConv, {text, other}));
    ChatMessage recalled = text;
    recalled.content.clear();
    recalled.state = MsgState::recalled;
    ChatMessage burned = other;
    burned.content.clear();
    burned.state = MsgState::burned;
    await(store->putMessage(kConv, recalled));
    await(store->putMessage(kConv, burned));

    const qint64 t = tick();
    // Copied from the message as it was before the recall, so it brings the old text back along
    // with a new seq.
    ChatMessage acked = text;
    acked.seq = 7;
    const QList<ChatMessage> newest = await(store->mergeMessages(kConv, {acked, other}));
    // The late copy is dropped whole: not even its seq of 7 reaches the row.
    EXPECT_TRUE(writtenSince(t).isEmpty());
    reopen();
    const QList<ChatMessage> all = await(store->allMessages(kConv));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].state, MsgState::recalled);
    EXPECT_EQ(all[1].state, MsgState::burned);
    EXPECT_TRUE(all[0].content.isEmpty());
    EXPECT_TRUE(all[1].content.isEmpty());
    EXPECT_EQ(newest.size(), 2);
    // The list returned to the caller must show the recall too, not the copy that was passed in.
    EXPECT_EQ(newest[0].state, MsgState::recalled);
}

TEST_F(ImStoreMessagesTest, ClearingUpToAnIdKeepsLocalAndIdlessMessages) {
    // Two chunks: 100 to 299 in c0 and 300 to 450 in c1.
    fill(100, 450);
    ChatMessage local = msg(QStringLiteral("local:abc-1"));
    local.pending = true;
    ChatMessage idless = msg(QString());
    await(store->mergeMessages(kConv, {local, idless}));
    // The id given is itself cleared. Ten numbered messages remain, 441 to 450, and with the other
    // two they fit into c0, so the row of c1 has to be deleted.
    await(store->clearMessagesUpTo(kConv, QStringLiteral("440")));
    QStringList ids = idsOf(await(store->allMessages(kConv)));
    // The order of the result is the store's sort order: an empty id comes first, numbers next,
    // local ids last.
    EXPECT_EQ(ids, (QStringList{"", "441", "442", "443", "444", "445", "446", "447", "448", "449", "450", "local:abc-1"}));
    EXPECT_EQ(meta()["n"], 1);
    EXPECT_FALSE(row(QStringLiteral("msgs:1:42:c1")).has_value());
    EXPECT_EQ(idsOf(await(store->loadMessages(kConv, 2))), (QStringList{"450", "local:abc-1"}));

    const qint64 t = tick();
    await(store->clearMessagesUpTo(kConv, QStringLiteral("99")));  // nothing that old
    // An empty id means no limit was given, which clears nothing rather than everything.
    await(store->clearMessagesUpTo(kConv, QString()));
    EXPECT_TRUE(writtenSince(t).isEmpty());
}

TEST_F(ImStoreMessagesTest, RemovingAndMarkingMessages) {
    fill(1, 410);
    const QList<ChatMessage> newest = await(store->removeMessage(kConv, QStringLiteral("5")));
    EXPECT_EQ(newest.last().id, QStringLiteral("410"));
    // Chunks are filled up again after a removal. Without id 5, c0 takes 201 from c1 and c1 takes
    // 401 from c2, leaving 402 to 410 in c2.
    EXPECT_EQ(meta(), (Json{{"n", 3}, {"hi", {"201", "401", "410"}}}));
    EXPECT_EQ(await(store->allMessages(kConv)).size(), 409);

    ChatMessage mine = msg(QStringLiteral("local:x-1"));
    mine.fromsn = QStringLiteral("me");
    mine.pending = true;
    await(store->putMessage(kConv, mine));
    // A message still pending has an id only this side knows, so it does not count as the last
    // one. Once marked as sent it does, as the check further down shows.
    EXPECT_EQ(await(store->lastMessageId(kConv)), QStringLiteral("410"));
    await(store->markMessageFailed(kConv, QStringLiteral("local:x-1")));
    ChatMessage stored = await(store->loadMessages(kConv, 1)).first();
    EXPECT_TRUE(stored.failed);
    // Failed and pending exclude each other: marking the failure ends the pending state.
    EXPECT_FALSE(stored.pending);
    EXPECT_TRUE(await(store->markMessageSentIfPresent(kConv, QStringLiteral("local:x-1"))));
    // An unknown id, or a conversation that holds nothing, is answered with false and is no error.
    EXPECT_FALSE(await(store->markMessageSentIfPresent(kConv, QStringLiteral("local:nope"))));
    EXPECT_FALSE(await(store->markMessageSentIfPresent(QStringLiteral("2:1"), QStringLiteral("1"))));
    reopen();
    stored = await(store->loadMessages(kConv, 1)).first();
    EXPECT_FALSE(stored.failed);
    EXPECT_EQ(await(store->lastMessageId(kConv)), QStringLiteral("local:x-1"));

    await(store->clearMessages(kConv));
    EXPECT_TRUE(await(store->allMessages(kConv)).isEmpty());
    EXPECT_EQ(meta(), (Json{{"n", 0}, {"hi", Json::array()}}));
    // Clearing removes the chunk rows and does not just reset the count in the meta row.
    for (const QString& k : allKeys()) EXPECT_FALSE(k.contains(QStringLiteral(":c"))) << k.toStdString();
    EXPECT_TRUE(await(store->loadBefore(kConv, QStringLiteral("9"))).isEmpty());
    EXPECT_EQ(await(store->messageKeys()), QStringList{kConv});  // the conversation stays known
}

TEST_F(ImStoreMessagesTest, PeerWatermarksMarkOwnSentMessagesNewestFirst) {
    QList<ChatMessage> page;
    // Ids 101 to 112 carry seq 1 to 12. Every third one, with seq 3, 6, 9 and 12, comes from the
    // peer and must never be marked.
    for (int i = 1; i <= 12; ++i) {
        ChatMessage m = msg(QString::number(100 + i));
        m.fromsn = i % 3 == 0 ? QStringLiteral("42") : QStringLiteral("me");
        m.seq = i;
        page << m;
    }
    page[1].readByPeer = true;  // seq 2 is already read
    ChatMessage pending = msg(QStringLiteral("local:p-1"));
    pending.fromsn = QStringLiteral("me");
    pending.pending = true;
    page << pending;
    await(store->mergeMessages(kConv, page));

    // The third argument is the delivered watermark, given as an id, and the fourth the read
    // watermark, given as a seq. Here only the read one is set.
    await(store->markPeerWatermark(kConv, QStringLiteral("1001"), {}, 10));
    QList<ChatMessage> all = await(store->allMessages(kConv));
    QStringList read;
    for (const ChatMessage& m : all)
        if (m.readByPeer) read << m.id;
    // Own messages with seq 4 to 10 newly read; 1 lies beyond the stop at seq 2.
    EXPECT_EQ(read, (QStringList{"102", "104", "105", "107", "108", "110"}));

    // No own message is marked as delivered yet, so the walk reaches down to 101 this time. The id
    // given is included; 112 is the peer's own message.
    await(store->markPeerWatermark(kConv, QStringLiteral("1001"), QStringLiteral("111")));
    all = await(store->allMessages(kConv));
    QStringList delivered;
    for (const ChatMessage& m : all)
        if (m.deliveredToPeer) delivered << m.id;
    EXPECT_EQ(delivered, (QStringList{"101", "102", "104", "105", "107", "108", "110", "111"}));
    EXPECT_FALSE(all.last().deliveredToPeer);  // the pending local one

    const qint64 t = tick();
    // Without an account, or without either watermark, there is nothing to mark.
    await(store->markPeerWatermark(kConv, QString(), {}, 10));
    await(store->markPeerWatermark(kConv, QStringLiteral("1001")));
    EXPECT_TRUE(writtenSince(t).isEmpty());

    // The row's "v" is itself JSON kept as text, hence the two dumps. A seq that is a string where
    // a number belongs must surface as an error.
    putRaw(QStringLiteral("msgs:1:42:c0"), QString::fromStdString(
        Json{{"v", Json::array({Json{{"id", "5"}, {"fromsn", "me"}, {"seq", "x"}}}).dump()}}.dump()));
    // The messages in memory would hide the row just replaced.
    reopen();
    EXPECT_THROW(await(store->markPeerWatermark(kConv, QStringLiteral("1001"), {}, 10)), std::runtime_error);
}

TEST_F(ImStoreMessagesTest, SearchWalksConversationsInListOrderAndStops) {
    Conversation older;
    older.id = QStringLiteral("42");
    older.lastmsgtime = QStringLiteral("2026-01-01");
    Conversation newer;
    newer.convtype = 2;
    newer.id = QStringLiteral("7");
    newer.lastmsgtime = QStringLiteral("2026-02-01");
    // The later lastmsgtime puts 2:7 ahead of 1:42 in the conversation list, and the search
    // follows that order.
    await(store->putConvs({older, newer}));
    await(store->mergeMessages(kConv, {msg(QStringLiteral("1"), kConv, QStringLiteral("Lunch at noon")),
                                       msg(QStringLiteral("2"), kConv, QStringLiteral("lunch again"))}));
    ChatMessage recalled = msg(QStringLiteral("3"), QStringLiteral("2:7"), QStringLiteral("LUNCH recalled"));
    recalled.state = MsgState::recalled;
    ChatMessage image = msg(QStringLiteral("4"), QStringLiteral("2:7"), QStringLiteral("lunch.png"));
    image.kind = MsgKind::image;
    await(store->mergeMessages(QStringLiteral("2:7"),
                               {msg(QStringLiteral("5"), QStringLiteral("2:7"), QStringLiteral("team lunch")), recalled, image}));

    // The query is trimmed and compared without regard to case. The recalled message and the image
    // also contain the word but are no hits: of the messages here, only plain texts match.
    const auto hits = await(store->searchMessages(QStringLiteral("  LUNCH "), {}));
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].convKey, QStringLiteral("2:7"));
    EXPECT_EQ(idsOf(hits[0].messages), QStringList{QStringLiteral("5")});
    EXPECT_EQ(hits[1].convKey, kConv);
    // Within a conversation the newest hit comes first.
    EXPECT_EQ(idsOf(hits[1].messages), (QStringList{"2", "1"}));

    int asked = 0;
    // The first question is answered with false and the second with true, so the search ends
    // early. What it had found by then is returned, not thrown away.
    const auto cut = await(store->searchMessages(QStringLiteral("lunch"), [&] { return ++asked > 1; }));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_EQ(cut[0].convKey, QStringLiteral("2:7"));

    // A blank query reads nothing: with the database gone it still answers.
    ImStoreDeps deps;
    deps.database = [] { return static_cast<SqliteLocalDatabase*>(nullptr); };
    deps.signedInSn = [] { return QStringLiteral("1001"); };
    ImStore closed(deps);
    EXPECT_TRUE(await(closed.searchMessages(QStringLiteral("   "), {})).isEmpty());
}

TEST_F(ImStoreMessagesTest, OlderSingleRowMessagesMoveIntoChunks) {
    Json rows = Json::array();
    // The older row lists the newest message first, so moving it has to turn the order round
    // before cutting chunks: 1 to 200, then 201 to 250.
    for (int i = 250; i >= 1; --i) rows.push_back(msg(QString::number(i)).toRow());
    db->insert(key(QStringLiteral("msgs:1:42")), Json{{"v", rows.dump()}});
    const QList<ChatMessage> newest = await(store->loadMessages(kConv, 3));
    EXPECT_EQ(idsOf(newest), (QStringList{"248", "249", "250"}));
    EXPECT_EQ(meta(), (Json{{"n", 2}, {"hi", {"200", "250"}}}));
    // The old row must go once its messages are in chunks, or they would be stored twice.
    EXPECT_FALSE(row(QStringLiteral("msgs:1:42")).has_value());

    // A conversation never written gets an empty meta row at its first use.
    EXPECT_TRUE(await(store->loadMessages(QStringLiteral("2:9"))).isEmpty());
    EXPECT_EQ(meta(QStringLiteral("2:9")), (Json{{"n", 0}, {"hi", Json::array()}}));
}

TEST_F(ImStoreMessagesTest, KeysThatAreNotConversationKeysAreRefused) {
    // Such a key would collide with the store's own row names: messages of "1:42:c0" would share a
    // name with the first chunk of "1:42". Writes with it throw, while a read just finds nothing.
    EXPECT_THROW(await(store->putMessage(QStringLiteral("1:42:c0"), msg(QStringLiteral("1")))), std::invalid_argument);
    EXPECT_THROW(await(store->clearMessages(QStringLiteral("1:42:meta"))), std::invalid_argument);
    EXPECT_TRUE(await(store->loadMessages(QStringLiteral("x"))).isEmpty());
    EXPECT_TRUE(allKeys().isEmpty());
}

TEST_F(ImStoreMessagesTest, NewestMessagesAreKeptForEightConversations) {
    // After an append that opened a new chunk, memory keeps only that chunk's two
    // messages: loadMessages answers 2 while they are kept, 30 once read again.
    const auto twoInMemory = [this](const QString& convKey) {
        fill(1, 201, convKey);
        fill(202, 202, convKey);
    };
    twoInMemory(QStringLiteral("2:1"));
    // These seven and 2:1 make eight conversations; 2:9 is the ninth and pushes out 2:1.
    for (int c = 2; c <= 8; ++c) fill(1, 3, QStringLiteral("2:") + QString::number(c));
    twoInMemory(QStringLiteral("2:9"));
    EXPECT_EQ(await(store->loadMessages(QStringLiteral("2:9"))).size(), 2);
    EXPECT_EQ(await(store->loadMessages(QStringLiteral("2:1"))).size(), 30);  // the least recently used went
    // Reading 2:1 has brought it back into memory and pushed out another conversation. 2:9 was
    // used just before, so it must still be there with its two.
    EXPECT_EQ(await(store->loadMessages(QStringLiteral("2:9"))).size(), 2);
}

// Counts the commits and the rows changed on the connection given and on
// every connection opened while it lives (the store writes over one of its
// own): statements outside a transaction each commit on their own, so one
// commit per operation is one transaction for all its writes.
class Commits {
public:
    // The counters are shared and outlive the object, so they are reset before counting is
    // switched on. Only one Commits can be in use at a time.
    explicit Commits(SqliteDb& db) : m_db(db.handle()) {
        counts().commits = 0;
        counts().rows = 0;
        counts().on = true;
        hook(m_db);
        // SQLite calls the entry for each connection opened from now on. A connection that is
        // already open is not reached by it, so the object has to exist before the store opens its
        // own.
        sqlite3_auto_extension(entry());
    }
    // New connections are left alone first, then counting stops. The store's own connection may
    // still be open with its hooks set, and the flag is what silences those.
    ~Commits() {
        sqlite3_cancel_auto_extension(entry());
        counts().on = false;
        sqlite3_commit_hook(m_db, nullptr, nullptr);
        sqlite3_update_hook(m_db, nullptr, nullptr);
    }
    // Reads and resets in one step, so a commit from another thread is counted either now or next
    // time, not lost.
    int take() { return counts().commits.exchange(0); }
    // A running total that take() does not reset; callers compare two readings.
    qint64 rows() const { return counts().rows; }

private:
    // Outlives every connection hooked: the writer's goes with its store.
    struct Counts {
        // Atomic because SQLite runs a hook on the thread that is using the connection, which need
        // not be the test's.
        std::atomic<bool> on = false;
        std::atomic<int> commits = 0;
        std::atomic<qint64> rows = 0;
    };
    // Static storage keeps the pointer handed to the hooks valid for as long as a connection can
    // call them.
    static Counts& counts() {
        static Counts kept;
        return kept;
    }
    static int opened(sqlite3* db, char**, const sqlite3_api_routines*) {
        hook(db);
        return SQLITE_OK;
    }
    // SQLite takes the entry as a plain void function and calls it with the real arguments.
    // Registering and cancelling must pass the same pointer.
    static void (*entry())() { return reinterpret_cast<void (*)()>(&Commits::opened); }
    static void hook(sqlite3* db) {
        // Returning 0 lets the commit go ahead; any other value would turn it into a rollback.
        sqlite3_commit_hook(db, [](void* c) {
            if (static_cast<Counts*>(c)->on) ++static_cast<Counts*>(c)->commits;
            return 0;
        }, &counts());
        // SQLite does not report a row that a REPLACE removes to make room, so the count is a
        // lower bound for the rows touched.
        sqlite3_update_hook(db, [](void* c, int, const char*, const char*, sqlite3_int64) {
            if (static_cast<Counts*>(c)->on) ++static_cast<Counts*>(c)->rows;
        }, &counts());
    }
    // Not owned: the connection has to outlive this object.
    sqlite3* m_db;
};

TEST_F(ImStoreMessagesTest, EachOperationWritesItsRowsInOneTransaction) {
    Commits commits(db->connection());
    const auto page = [](int first, int last, const QString& convKey = kConv) {
        QList<ChatMessage> out;
        for (int i = first; i <= last; ++i) out << msg(QString::number(i), convKey);
        return out;
    };
    // The messages of msg() come from the other side, and receipts mark only own ones, so one
    // message has to become an own one.
    ChatMessage mine = msg(QStringLiteral("150"));
    mine.fromsn = QStringLiteral("me");
    mine.seq = 150;
    Json legacy = Json::array();
    for (int i = 1; i <= 250; ++i) legacy.push_back(msg(QString::number(i), QStringLiteral("2:5")).toRow());
    // The cases run in order on one store, and each relies on the rows the ones before it left.
    // Moving or removing a case changes what the later ones have to write.
    const struct {
        const char* name;
        std::function<void()> run;
        int rowsAtLeast;  // rows the operation writes or deletes
    } cases[] = {
        {"the first page: key set, meta, two chunks", [&] { await(store->mergeMessages(kConv, page(1, 201))); }, 4},
        {"an id before every other: every chunk and the meta", [&] { await(store->putMessage(kConv, msg(QStringLiteral("0")))); }, 3},
        {"server copies over two chunks", [&] { await(store->mergeServerMessages(kConv, page(150, 260))); }, 1},
        {"a removal recuts the chunks after it", [&] { await(store->removeMessage(kConv, QStringLiteral("0"))); }, 3},
        {"receipts over two chunks", [&] {
             await(store->putMessage(kConv, mine));
             // The write before this only prepares the case; taking its commit away leaves just
             // the one of the operation under test.
             commits.take();
             await(store->markPeerWatermark(kConv, QStringLiteral("1001"), QStringLiteral("260"), 0));
         }, 1},
        {"clearing up to an id", [&] { await(store->clearMessagesUpTo(kConv, QStringLiteral("120"))); }, 2},
        {"clearing the history", [&] { await(store->clearMessages(kConv)); }, 2},
        {"an older single row moved by a read", [&] {
             db->insert(key(QStringLiteral("msgs:2:5")), Json{{"v", legacy.dump()}});
             commits.take();
             await(store->loadMessages(QStringLiteral("2:5")));
         }, 4},
        {"an unreadable meta row rebuilt by a read", [&] {
             putRaw(QStringLiteral("msgs:2:5:meta"), QStringLiteral("{"));
             // With the meta row still in memory the broken one would never be read.
             reopen();
             commits.take();
             await(store->loadBefore(QStringLiteral("2:5"), QStringLiteral("100")));
         }, 1},
        {"a merge over many buckets", [&] {
             QList<Conversation> convs;
             for (int i = 1; i <= 40; ++i) {
                 Conversation c;
                 c.id = QString::number(i);
                 convs << c;
             }
             await(store->mergeConvs(convs));
         }, 2},
        {"clearing the account", [&] { await(store->clearAll()); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        commits.take();
        const qint64 before = commits.rows();
        c.run();
        // Zero would mean that nothing was written or that the writing connection is not hooked;
        // two or more, that the writes are spread over several transactions.
        EXPECT_EQ(commits.take(), 1);
        EXPECT_GE(commits.rows() - before, c.rowsAtLeast);
    }

    // Reads served from rows and writes that change nothing commit nothing.
    await(store->mergeMessages(kConv, page(1, 10)));
    reopen();
    commits.take();
    await(store->loadMessages(kConv));
    await(store->allMessages(kConv));
    // These four equal what is stored, and the id 0 on the next line lies before every message, so
    // neither call has anything to write.
    await(store->mergeServerMessages(kConv, page(3, 6)));
    await(store->clearMessagesUpTo(kConv, QStringLiteral("0")));
    EXPECT_EQ(commits.take(), 0);
}

TEST_F(ImStoreMessagesTest, AFailedMessageWriteLeavesNoRowOfItAndTheCachesAsTheyWere) {
    fill(1, 200);
    // The 201st message opens chunk 1 and rewrites the meta row; the meta write fails.
    db->connection().exec(
        "CREATE TRIGGER fail_meta BEFORE INSERT ON api_data WHEN NEW.key LIKE '%:msgs:1:42:meta' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    const qint64 t = tick();
    // The abort in the trigger undoes only the statement it stops. That chunk 1, written in the
    // same operation, is gone as well takes a rollback of the whole transaction.
    EXPECT_THROW(await(store->putMessage(kConv, msg(QStringLiteral("201")))), DbError);
    EXPECT_TRUE(writtenSince(t).isEmpty());  // chunk 1 went with it
    // Memory must not run ahead of the rows: 201 was never stored, so it must not be offered.
    EXPECT_EQ(idsOf(await(store->loadMessages(kConv, 2))), (QStringList{"199", "200"}));

    db->connection().exec("DROP TRIGGER fail_meta");
    // A different id than the one that failed: had 201 survived in a cache, it would now be
    // written along, and c1 would hold two messages.
    await(store->putMessage(kConv, msg(QStringLiteral("202"))));
    EXPECT_EQ(meta(), (Json{{"n", 2}, {"hi", {"200", "202"}}}));
    EXPECT_EQ(listOf(QStringLiteral("msgs:1:42:c1")).size(), 1u);
    reopen();
    // The id given as the upper end need not exist; 300 simply lies beyond the newest message.
    EXPECT_EQ(idsOf(await(store->loadBefore(kConv, QStringLiteral("300"), 3))), (QStringList{"199", "200", "202"}));
}

TEST_F(ImStoreMessagesTest, DeletedIdsAreKeptPerConversationAcrossARestart) {
    const QString a = QStringLiteral("1:1002");
    test::await(store->noteDeleted(a, QStringLiteral("m1")));
    // Noting the same id twice is harmless, as the ids form a set.
    test::await(store->noteDeleted(a, QStringLiteral("m1")));
    test::await(store->noteDeleted(a, QStringLiteral("m2")));
    // An empty id and, on the next line, a malformed key are ignored without an error, unlike in
    // putMessage(), which throws on such a key.
    test::await(store->noteDeleted(a, QString()));
    test::await(store->noteDeleted(QStringLiteral("bad key"), QStringLiteral("m3")));
    reopen();
    EXPECT_EQ(test::await(store->deletedIds(a)), (QSet<QString>{"m1", "m2"}));
    EXPECT_TRUE(test::await(store->deletedIds(QStringLiteral("2:g1"))).isEmpty());
    EXPECT_TRUE(test::await(store->deletedIds(QStringLiteral("bad key"))).isEmpty());
}

}  // namespace im_store_messages_test
}  // namespace zk
