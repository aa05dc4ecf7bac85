/*
 * Runs the store against a real SQLite database and checks both what its calls return and which
 * rows they leave behind. Conversations and friends are spread over sixteen bucket rows by a hash
 * of their key, and a change should rewrite just the buckets it touches. The store also holds the
 * lists in memory, so the tests compare that held state with the rows, either after reopen() or
 * through a second store made beside the first. Failing writes are produced with SQL triggers, and
 * switching accounts is done by changing the sn the fixture reports.
 */
#include "services/chat/im/im_store.h"

#include "im_store_fixture.h"
#include "models/chat/im/conv_key.h"

#include <sqlite3.h>

#include <algorithm>

namespace zk {
namespace im_store_test {

using test::await;

// The time is a constant and the name follows from the id, so two calls with equal arguments
// compare equal and whole lists can be checked with ==.
Conversation conv(int type, const QString& id, const QString& preview = {}, const QString& draft = {}) {
    Conversation c;
    c.convtype = type;
    c.id = id;
    c.name = QStringLiteral("n") + id;
    c.preview = preview;
    c.draft = draft;
    c.lastmsgtime = QStringLiteral("2026-01-01 00:00:00.000");
    return c;
}

// State 1 is the one mergeFriends keeps; an entry in another state is an order to remove that
// friend.
Friend buddy(const QString& sn, qint64 state = 1) {
    Friend f;
    f.sn = sn;
    f.name = QStringLiteral("f") + sn;
    f.state = state;
    return f;
}

class ImStoreTest : public test::ImStoreFixture {};

TEST_F(ImStoreTest, WithNobodySignedInNothingIsReadOrWritten) {
    sn.clear();
    EXPECT_TRUE(await(store->mergeConvs({conv(1, QStringLiteral("42"))})).isEmpty());
    await(store->putConvs({conv(1, QStringLiteral("42"))}));
    await(store->setCursor(QStringLiteral("convs"), QStringLiteral("c1")));
    EXPECT_EQ(await(store->cursor(QStringLiteral("convs"))), QString());
    EXPECT_TRUE(await(store->putMessage(QStringLiteral("1:42"), test::ImStoreFixture::msg(QStringLiteral("1")))).isEmpty());
    const auto merged = await(store->mergeServerMessages(QStringLiteral("1:42"), {msg(QStringLiteral("1"))}));
    // The page is still handed back, so a caller can show the messages although none were stored.
    EXPECT_EQ(merged.list.size(), 1);
    EXPECT_FALSE(await(store->markMessageSentIfPresent(QStringLiteral("1:42"), QStringLiteral("1"))));
    // Epoch 0 stands for no stored member list, which is also why saveMembers refuses to write it.
    EXPECT_EQ(await(store->loadMembers(QStringLiteral("7"))).epoch, 0);
    await(store->clearAll());
    EXPECT_TRUE(allKeys().isEmpty());
}

TEST_F(ImStoreTest, ListMembersLieInTheBucketOfTheirKey) {
    const struct {
        const char* key;
        int bucket;
    } cases[] = {{"1:42", 7}, {"2:7", 15}, {"", 0}, {"a", 97 % 16}};
    // The table fixes the hash itself: rows already on disk were placed by it, so a different
    // result would leave members in buckets where pushes and removals no longer look. The empty
    // key gives 0, and a single character gives its code modulo 16, here 97 % 16 = 1.
    for (const auto& c : cases) EXPECT_EQ(ImRows::bucketOf(QString::fromLatin1(c.key)), c.bucket) << c.key;

    await(store->putConvs({conv(1, QStringLiteral("42")), conv(2, QStringLiteral("7"))}));
    EXPECT_EQ(listOf(QStringLiteral("convs:b7"))[0]["key"], "1:42");
    EXPECT_EQ(listOf(QStringLiteral("convs:b15"))[0]["key"], "2:7");
    EXPECT_EQ(allKeys(), (QStringList{QStringLiteral("convs:b15"), QStringLiteral("convs:b7")}));  // only touched buckets
    // A long key keeps h below 2^31 at every step.
    EXPECT_GE(ImRows::bucketOf(QString(500, QChar(0xFFFF))), 0);
    // A conversation's bucket, found without making its key, is its key's.
    const struct {
        int type;
        QString id;
    } convs[] = {{1, QStringLiteral("42")}, {2, QStringLiteral("7")}, {0, QString()}, {-3, QStringLiteral("x")},
                 {2147483647, QStringLiteral("sn-\u00e9\u4e2d")}, {-2147483647 - 1, QStringLiteral("m")},
                 {12, QString(300, QChar(0xFFFF))}};
    // The shortcut has to hash the type's decimal digits, a minus sign if there is one, the colon
    // and the id exactly as the finished key spells them. The smallest and largest int test the
    // digits, and the empty id tests a key that ends in its colon.
    for (const auto& c : convs)
        EXPECT_EQ(ImRows::convBucketOf(c.type, c.id), ImRows::bucketOf(convKeyOf(c.type, c.id))) << c.type;
}

TEST_F(ImStoreTest, MergeKeepsStoredPreviewAndDraftButPutReplacesThem) {
    await(store->putConvs({conv(1, QStringLiteral("42"), QStringLiteral("hello"), QStringLiteral("half typed")),
                           conv(1, QStringLiteral("43"))}));
    // Conversation 42 arrives without preview and draft and keeps the stored ones, as a sync does
    // not know what was typed here. Conversation 43 has nothing stored to protect, so the incoming
    // preview wins.
    const QList<Conversation> merged =
        await(store->mergeConvs({conv(1, QStringLiteral("42")), conv(1, QStringLiteral("43"), QStringLiteral("server")),
                                 conv(2, QStringLiteral("9"))}));
    ASSERT_EQ(merged.size(), 3);
    EXPECT_EQ(merged[0].preview, QStringLiteral("hello"));
    EXPECT_EQ(merged[0].draft, QStringLiteral("half typed"));
    EXPECT_EQ(merged[1].preview, QStringLiteral("server"));  // a stored empty preview takes the server's
    EXPECT_EQ(merged[2].key(), QStringLiteral("2:9"));       // new keys are appended

    // The same empty fields given to putConvs are taken literally and wipe preview and draft. The
    // caller of a put must therefore pass the complete conversation.
    await(store->putConvs({conv(1, QStringLiteral("42"))}));
    reopen();
    const QList<Conversation> stored = await(store->loadConvs());
    // After reopen() the list comes back bucket by bucket, not in the order it was put, so the
    // entry is looked up by id.
    const auto it = std::find_if(stored.begin(), stored.end(), [](const Conversation& c) { return c.id == QStringLiteral("42"); });
    ASSERT_NE(it, stored.end());
    EXPECT_TRUE(it->preview.isEmpty());
    EXPECT_TRUE(it->draft.isEmpty());
}

TEST_F(ImStoreTest, AMergeWritesOnlyTheBucketsItTouchedAndARemovalOne) {
    QList<Conversation> many;
    // Ids 1 to 40 leave 42 free, so the merge below adds a conversation and brings the count to
    // 41.
    for (int i = 1; i <= 40; ++i) many << conv(1, QString::number(i));
    await(store->putConvs(many));
    const qint64 t = tick();
    await(store->mergeConvs({conv(1, QStringLiteral("42"))}));
    EXPECT_EQ(writtenSince(t), QStringList{QStringLiteral("convs:b7")});
    const qint64 t2 = tick();
    // No conversation has this key: all of them are of type 1. The key's bucket row is written all
    // the same, and the count below stays at 41.
    await(store->removeConv(QStringLiteral("2:7")));
    EXPECT_EQ(writtenSince(t2), QStringList{QStringLiteral("convs:b15")});
    EXPECT_EQ(await(store->loadConvs()).size(), 41);
    // A push of one rewrites its bucket with every other member of it kept.
    await(store->putConvs({conv(1, QStringLiteral("7"), QStringLiteral("pushed"))}));
    reopen();
    const QList<Conversation> stored = await(store->loadConvs());
    EXPECT_EQ(stored.size(), 41);
    const auto pushed = std::find_if(stored.begin(), stored.end(), [](const Conversation& c) { return c.id == QStringLiteral("7"); });
    ASSERT_NE(pushed, stored.end());
    EXPECT_EQ(pushed->preview, QStringLiteral("pushed"));
}

TEST_F(ImStoreTest, FriendsInAnotherStateAreRemovedAndTheirBucketRewritten) {
    await(store->mergeFriends({buddy(QStringLiteral("1")), buddy(QStringLiteral("2"))}));
    const qint64 t = tick();
    // Friend 1 is stored and goes; friend 77 never was, yet its bucket is rewritten as well. Only
    // friend 2 is left.
    const QList<Friend> merged = await(store->mergeFriends({buddy(QStringLiteral("1"), 2), buddy(QStringLiteral("77"), 2)}));
    EXPECT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].sn, QStringLiteral("2"));
    QStringList expected{QStringLiteral("friends:b") + QString::number(ImRows::bucketOf(QStringLiteral("1"))),
                         QStringLiteral("friends:b") + QString::number(ImRows::bucketOf(QStringLiteral("77")))};
    // The names are sorted as text to match the order writtenSince() gives them in.
    expected.sort();
    EXPECT_EQ(writtenSince(t), expected);

    // A friend removed and added again in one merge stands at the end.
    const QList<Friend> again = await(store->mergeFriends({buddy(QStringLiteral("2"), 3), buddy(QStringLiteral("2"))}));
    ASSERT_EQ(again.size(), 1);
    await(store->removeFriend(QStringLiteral("2")));
    reopen();
    EXPECT_TRUE(await(store->loadFriends()).isEmpty());
}

TEST_F(ImStoreTest, OlderSingleRowListsMoveIntoBuckets) {
    // The older form is one row per list, whose "v" is the whole array as JSON text inside the
    // JSON row.
    Json one = Json::array();
    one.push_back(buddy(QStringLiteral("5")).toRow());
    db->insert(key(QStringLiteral("friends")), Json{{"v", one.dump()}});
    const QList<Friend> friends = await(store->loadFriends());
    ASSERT_EQ(friends.size(), 1);
    EXPECT_EQ(friends[0].sn, QStringLiteral("5"));
    QStringList keys = allKeys();
    // Moving writes all sixteen buckets, the empty ones too, and deletes the old row. Were that
    // row to stay, a later load could bring back friends removed since.
    EXPECT_EQ(keys.size(), 16);
    EXPECT_FALSE(keys.contains(QStringLiteral("friends")));
    int empty = 0;
    for (int i = 0; i < 16; ++i) empty += listOf(QStringLiteral("friends:b") + QString::number(i)).empty() ? 1 : 0;
    // A lone friend fills one bucket, so 15 of the 16 lists are empty.
    EXPECT_EQ(empty, 15);

    Json convs = Json::array();
    convs.push_back(conv(2, QStringLiteral("7")).toRow());
    convs.push_back(5);  // not an object: skipped
    // This time one of the two elements is unusable. It must not cost the good one its place, nor
    // keep the old row alive.
    db->insert(key(QStringLiteral("convs")), Json{{"v", convs.dump()}});
    EXPECT_EQ(await(store->loadConvs()).size(), 1);
    EXPECT_FALSE(row(QStringLiteral("convs")).has_value());
}

TEST_F(ImStoreTest, UnreadableListRowsReadAsEmptyUntilRewritten) {
    // Each row breaks at another depth: the row is no JSON, its text is cut off, "v" is a number
    // instead of text, "v" holds an object where a list belongs, and "v" is empty text. None may
    // throw, or one bad row would block the whole list.
    putRaw(QStringLiteral("convs:b7"), QStringLiteral("not json"));
    putRaw(QStringLiteral("convs:b3"), QStringLiteral(R"({"v":"[1,2"})"));
    putRaw(QStringLiteral("convs:b4"), QStringLiteral(R"({"v":5})"));
    putRaw(QStringLiteral("outbox"), QStringLiteral(R"({"v":"{}"})"));
    putRaw(QStringLiteral("msgkeys"), QStringLiteral(R"({"v":""})"));
    EXPECT_TRUE(await(store->loadConvs()).isEmpty());
    EXPECT_TRUE(await(store->loadOutbox()).isEmpty());
    EXPECT_TRUE(await(store->messageKeys()).isEmpty());
    await(store->putConv(conv(1, QStringLiteral("42"))));
    // The put replaces the unreadable row with one that has a single member, so the bucket heals
    // with the first write to it.
    EXPECT_EQ(listOf(QStringLiteral("convs:b7")).size(), 1u);
}

TEST_F(ImStoreTest, CursorsFingerprintsMembersAndOutbox) {
    await(store->setCursor(QStringLiteral("convs"), QStringLiteral("c-9")));
    EXPECT_EQ(await(store->cursor(QStringLiteral("convs"))), QStringLiteral("c-9"));
    // A cursor that was never set reads as an empty string, not as an error.
    EXPECT_EQ(await(store->cursor(QStringLiteral("friends"))), QString());
    // A cursor stored as a number is accepted and read as its digits.
    db->insert(key(QStringLiteral("cursor:friends")), Json{{"v", 12}});
    EXPECT_EQ(await(store->cursor(QStringLiteral("friends"))), QStringLiteral("12"));
    await(store->pinFingerprint(QStringLiteral("42"), QStringLiteral("fp")));
    EXPECT_EQ(await(store->pinnedFingerprint(QStringLiteral("42"))), QStringLiteral("fp"));

    GroupMember m;
    m.sn = QStringLiteral("5");
    m.name = QStringLiteral("Bo");
    const qint64 t = tick();
    // Epoch 0 and an empty group id are each refused without touching the database. A row with
    // epoch 0 could not be told from no row when read back.
    await(store->saveMembers(QStringLiteral("7"), 0, {m}));
    await(store->saveMembers(QString(), 3, {m}));
    EXPECT_TRUE(writtenSince(t).isEmpty());
    await(store->saveMembers(QStringLiteral("7"), 3, {m}));
    const ImRows::Members loaded = await(store->loadMembers(QStringLiteral("7")));
    EXPECT_EQ(loaded.epoch, 3);
    EXPECT_EQ(loaded.list, QList<GroupMember>{m});
    // An epoch written as text is accepted when it reads as a whole number.
    db->insert(key(QStringLiteral("members:8")), Json{{"e", "12"}, {"v", Json::array({m.toJson()}).dump()}});
    EXPECT_EQ(await(store->loadMembers(QStringLiteral("8"))).epoch, 12);
    // The epoch is good here but the list is not. Reporting 12 would claim that the members of
    // that epoch are known, so the row as a whole counts as absent.
    db->insert(key(QStringLiteral("members:9")), Json{{"e", 12}, {"v", "{}"}});
    EXPECT_EQ(await(store->loadMembers(QStringLiteral("9"))).epoch, 0);
    // A fraction is no epoch: it is rejected, not rounded down to 1.
    db->insert(key(QStringLiteral("members:10")), Json{{"e", 1.5}, {"v", "[]"}});
    EXPECT_EQ(await(store->loadMembers(QStringLiteral("10"))).epoch, 0);

    // The entries come back in order with their fields as given, including one that has no
    // "tries".
    const QList<Json> outbox{Json{{"localId", "local:a-1"}, {"tries", 2}}, Json{{"localId", "local:a-2"}}};
    await(store->saveOutbox(outbox));
    EXPECT_EQ(await(store->loadOutbox()), outbox);
}

TEST_F(ImStoreTest, ListsFollowTheSignedInAccount) {
    await(store->putConvs({conv(1, QStringLiteral("42"))}));
    EXPECT_EQ(await(store->loadConvs()).size(), 1);
    // The account changes without reopen(), so the same store object still holds the lists of
    // 1001. They must not show up for 2002, nor the other way round after switching back.
    sn = QStringLiteral("2002");
    EXPECT_TRUE(await(store->loadConvs()).isEmpty());
    await(store->putConvs({conv(2, QStringLiteral("7")), conv(2, QStringLiteral("8"))}));
    sn = QStringLiteral("1001");
    const QList<Conversation> mine = await(store->loadConvs());
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].key(), QStringLiteral("1:42"));

    // Removing the other account's rows leaves this one's, and its caches.
    await(store->clearAccount(QStringLiteral("2002")));
    EXPECT_EQ(await(store->loadConvs()).size(), 1);
    EXPECT_EQ(allKeys(), QStringList{QStringLiteral("convs:b7")});
    sn = QStringLiteral("2002");
    EXPECT_TRUE(await(store->loadConvs()).isEmpty());
}

TEST_F(ImStoreTest, ClearAllDeletesTheAccountsRowsAndStartsMessagesAfresh) {
    await(store->putConvs({conv(1, QStringLiteral("42"))}));
    QList<ChatMessage> page;
    // 250 messages take two chunks, c0 and c1, so there is a second chunk that could wrongly
    // survive the clearing.
    for (int i = 1; i <= 250; ++i) page << msg(QString::number(i));
    await(store->mergeMessages(QStringLiteral("1:42"), page));
    await(store->clearAll());
    EXPECT_TRUE(allKeys().isEmpty());
    EXPECT_TRUE(await(store->loadConvs()).isEmpty());

    await(store->putMessage(QStringLiteral("1:42"), msg(QStringLiteral("900"))));
    EXPECT_EQ(idsOf(await(store->allMessages(QStringLiteral("1:42")))), QStringList{QStringLiteral("900")});
    // One chunk whose last id is 900. Had the held chunk index outlived clearAll(), the new
    // message would have joined the old second chunk and the index would still count two.
    EXPECT_EQ(row(QStringLiteral("msgs:1:42:meta")).value(), (Json{{"n", 1}, {"hi", {"900"}}}));
    EXPECT_FALSE(row(QStringLiteral("msgs:1:42:c1")).has_value());
}

TEST_F(ImStoreTest, AFailedWriteKeepsTheFileAndTheCacheAsTheyWereAndFreesTheLock) {
    QList<Conversation> two{conv(1, QStringLiteral("42")), conv(2, QStringLiteral("7"))};
    await(store->putConvs(two));
    // The second bucket row of the next write fails.
    db->connection().exec(
        "CREATE TRIGGER fail_b15 BEFORE INSERT ON api_data WHEN NEW.key LIKE '%:convs:b15' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    const qint64 t = tick();
    Conversation renamed42 = conv(1, QStringLiteral("42"));
    renamed42.name = QStringLiteral("renamed");
    Conversation renamed7 = conv(2, QStringLiteral("7"));
    renamed7.name = QStringLiteral("renamed");
    EXPECT_THROW(await(store->mergeConvs({renamed42, renamed7})), DbError);
    EXPECT_TRUE(writtenSince(t).isEmpty());  // bucket 7 was rolled back with it
    // The held list must still carry the old names. If it were changed before the commit, the
    // store would show names that vanish on the next start.
    EXPECT_EQ(await(store->loadConvs()), two);

    db->connection().exec("DROP TRIGGER fail_b15");
    // That this merge completes shows the failed one released its lock; otherwise it would wait
    // forever.
    EXPECT_EQ(await(store->mergeConvs({renamed42}))[0].name, QStringLiteral("renamed"));
}

// A push rewrites its bucket from the other members' kept texts: after each
// step the rows, read afresh, hold exactly the conversations the store holds.
TEST_F(ImStoreTest, RowsRewrittenFromKeptTextsHoldTheConversationsAsHeld) {
    QList<Conversation> many;
    for (int i = 1; i <= 40; ++i) many << conv(1, QString::number(i), QStringLiteral("p%1").arg(i));
    // Texts the rows escape twice (once in the member, once in the row's string).
    many[0].name = QStringLiteral("say \"hi\" \\ back\\\"slash\n\u00e9\u4e2d");
    many[1].preview = QStringLiteral("\\");
    // Finds another of the forty ids whose key shares the bucket of the given one, or gives an
    // empty string if there is none. A neighbour matters because writing it is what makes the
    // store copy the other member's kept text.
    const auto sameBucketAs = [](const QString& id) {
        for (int i = 1; i <= 40; ++i)
            if (QString::number(i) != id &&
                ImRows::bucketOf(convKeyOf(1, QString::number(i))) == ImRows::bucketOf(convKeyOf(1, id)))
                return QString::number(i);
        return QString();
    };
    const QString x = QStringLiteral("5");
    const QString y = sameBucketAs(x);
    ASSERT_FALSE(y.isEmpty());
    // The held list and a freshly read one differ in order, so both are sorted by key and only
    // their content is compared.
    const auto byKey = [](QList<Conversation> list) {
        std::sort(list.begin(), list.end(), [](const Conversation& a, const Conversation& b) { return a.key() < b.key(); });
        return list;
    };
    // The steps run on one store, each starting from what the one before left in rows and memory,
    // so their order is part of the test.
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"all stored", [&] { await(store->putConvs(many)); }},
        {"a merge keeps the stored preview",
         [&] { await(store->mergeConvs({conv(1, x, QString(), QStringLiteral("typed"))})); }},
        {"a neighbour pushed", [&] { await(store->putConvs({conv(1, y, QStringLiteral("pushed"))})); }},
        {"a removal, then its neighbour pushed",
         [&] {
             // Writing the neighbour right after the removal would bring x back if its kept text
             // had not been dropped along with it.
             await(store->removeConv(convKeyOf(1, x)));
             await(store->putConvs({conv(1, y, QStringLiteral("again"))}));
         }},
        {"a failed write, then its neighbour pushed",
         [&] {
             // Unlike a trigger on one bucket, this pattern stops the write of any conversation
             // bucket.
             db->connection().exec(
                 "CREATE TRIGGER fail_once BEFORE INSERT ON api_data WHEN NEW.key LIKE '%:convs:b%' "
                 "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
             Conversation renamed = conv(1, QStringLiteral("3"));
             renamed.name = QStringLiteral("renamed");
             const QString z = sameBucketAs(QStringLiteral("3"));
             const QList<Conversation> before = await(store->loadConvs());
             EXPECT_THROW(await(store->putConvs({renamed})), DbError);
             // Still served from memory, in the order of the last write.
             EXPECT_EQ(await(store->loadConvs()), before);
             db->connection().exec("DROP TRIGGER fail_once");
             // This push copies conversation 3 from its kept text. It must still read n3: a text
             // updated before the failed write would slip the new name into the row now.
             await(store->putConvs({conv(1, z, QStringLiteral("after the failure"))}));
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // A fatal failure inside a step only returns from its lambda. The macro ends the test as
        // well, so that later steps do not run on a broken state.
        ASSERT_NO_FATAL_FAILURE(s.step());
        // Read by a store of its own: this one keeps its caches across the steps.
        const std::unique_ptr<ImStore> fresh = makeStore();
        EXPECT_EQ(byKey(await(fresh->loadConvs())), byKey(await(store->loadConvs())));
    }
    const QList<Conversation> last = await(store->loadConvs());
    // Forty were stored and x was removed, which leaves 39.
    EXPECT_EQ(last.size(), 39);
    for (const Conversation& c : last) {
        if (c.id == y) EXPECT_EQ(c.preview, QStringLiteral("again"));
        if (c.id == QStringLiteral("3")) EXPECT_EQ(c.name, QStringLiteral("n3"));
    }
}

// Merges of many rewrite each bucket from its text as last written, copying
// the members they did not change: after each step a store of its own reads
// the rows as the held list, bucket by bucket in the held order.
TEST_F(ImStoreTest, MergesOfManyRewriteOnlyTheMembersTheyChanged) {
    QList<Conversation> many;
    // Every third conversation is of type 2, giving 20 of that type and 40 of type 1, so the
    // buckets mix both kinds of key.
    for (int i = 1; i <= 60; ++i) many << conv(i % 3 == 0 ? 2 : 1, QString::number(i), QStringLiteral("p%1").arg(i));
    many[7].name = QStringLiteral("quote \"and\" \\ slash");
    const auto bucketOf = [](const Conversation& c) { return ImRows::bucketOf(c.key()); };
    const auto byBucket = [&](QList<Conversation> list) {
        // The sort has to be stable: it groups by bucket and leaves the held order inside each
        // one, which is the order a fresh store reads from the rows.
        std::stable_sort(list.begin(), list.end(),
                         [&](const Conversation& a, const Conversation& b) { return bucketOf(a) < bucketOf(b); });
        return list;
    };
    // Works on a copy and changes a number as well as a text, so the result differs from the
    // stored member even if the name is already the same.
    const auto renamed = [](Conversation c, const QString& name) {
        c.name = name;
        c.unread += 1;
        return c;
    };
    // Of the held list, the members of one bucket in order.
    const auto membersOf = [&](int bucket) {
        QList<Conversation> out;
        for (const Conversation& c : await(store->loadConvs()))
            if (bucketOf(c) == bucket) out << c;
        return out;
    };
    const int crowded = bucketOf(many[0]);
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"all stored", [&] { await(store->putConvs(many)); }},
        {"a sync of twelve, four of them new",
         [&] {
             QList<Conversation> sync;
             // Takes the indices 0, 7, 14 up to 49, which are ids 1, 8, 15 up to 50. With the four
             // new ids below that makes twelve.
             for (int i = 0; i < 8; ++i) sync << renamed(many[i * 7], QStringLiteral("synced %1").arg(i));
             for (int i = 61; i <= 64; ++i) sync << conv(1, QString::number(i), QStringLiteral("new"));
             await(store->mergeConvs(sync));
         }},
        {"the first, a middle and the last member of a bucket removed",
         [&] {
             const QList<Conversation> in = membersOf(crowded);
             // With five members the indices 0, 2 and 4 go, so first, middle and last are three
             // different ones. Two then remain, as many as the next step needs to pick index 1.
             ASSERT_GE(in.size(), 5);
             await(store->removeConv(in.first().key()));
             await(store->removeConv(in[in.size() / 2].key()));
             await(store->removeConv(in.last().key()));
             // Removing a key that is not there must leave the other members of its bucket as they
             // are.
             await(store->removeConv(convKeyOf(1, QStringLiteral("absent"))));
         }},
        {"a sync through that bucket",
         [&] {
             // The member that now stands second moved up when the first was removed, so a
             // position remembered from before the removals would replace the wrong stretch of
             // text.
             QList<Conversation> sync{renamed(membersOf(crowded)[1], QStringLiteral("second now"))};
             for (int i = 65; i <= 75; ++i) sync << conv(2, QString::number(i));
             await(store->mergeConvs(sync));
         }},
        {"a bucket emptied, then filled again",
         [&] {
             // Ends up as the bucket of the last held conversation that lies outside the crowded
             // one.
             int bucket = crowded;
             for (const Conversation& c : await(store->loadConvs()))
                 if (bucketOf(c) != crowded) bucket = bucketOf(c);
             ASSERT_NE(bucket, crowded);
             // membersOf() returns its own list, so removing from the store while looping over it
             // is fine.
             for (const Conversation& c : membersOf(bucket)) await(store->removeConv(c.key()));
             ASSERT_TRUE(membersOf(bucket).isEmpty());
             QList<Conversation> sync;
             // Counts up from 100, above every id used so far, until ten new keys fall into the
             // emptied bucket. There is no old member left in its text to copy from or append to.
             for (int i = 100; sync.size() < 10; ++i)
                 if (ImRows::bucketOf(convKeyOf(1, QString::number(i))) == bucket) sync << conv(1, QString::number(i));
             await(store->mergeConvs(sync));
         }},
        {"a push, and a sync naming one new key twice",
         [&] {
             await(store->putConvs({renamed(many[1], QStringLiteral("pushed"))}));
             QList<Conversation> sync;
             // The indices run 2, 7, 12 up to 42. A conversation removed by an earlier step simply
             // comes back as a new one.
             for (int i = 0; i < 9; ++i) sync << renamed(many[i * 5 + 2], QStringLiteral("again %1").arg(i));
             // The second entry must find the first one, although that is not in any row yet. It
             // then updates it instead of adding another, so one conversation with the preview
             // "second" remains.
             sync << conv(1, QStringLiteral("twice")) << conv(1, QStringLiteral("twice"), QStringLiteral("second"));
             await(store->mergeConvs(sync));
         }},
        {"a failed sync, then a sync",
         [&] {
             db->connection().exec(
                 "CREATE TRIGGER fail_once BEFORE INSERT ON api_data WHEN NEW.key LIKE '%:convs:b%' "
                 "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
             QList<Conversation> sync;
             // Indices 1, 4, 7 up to 28 get a name that must never reach a row or the held list;
             // the final loop looks for it.
             for (int i = 0; i < 10; ++i) sync << renamed(many[i * 3 + 1], QStringLiteral("lost"));
             const QList<Conversation> before = await(store->loadConvs());
             EXPECT_THROW(await(store->mergeConvs(sync)), DbError);
             EXPECT_EQ(await(store->loadConvs()), before);
             db->connection().exec("DROP TRIGGER fail_once");
             sync.clear();
             // Other indices, 3, 7, 11 up to 39, so most of the members changed in vain are now
             // copied from the last written text and not replaced.
             for (int i = 0; i < 10; ++i) sync << renamed(many[i * 4 + 3], QStringLiteral("kept"));
             await(store->mergeConvs(sync));
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_NO_FATAL_FAILURE(s.step());
        const std::unique_ptr<ImStore> fresh = makeStore();
        // Compares order as well as content: the fresh store must give each bucket's members in
        // the order in which they are held.
        EXPECT_EQ(await(fresh->loadConvs()), byBucket(await(store->loadConvs())));
    }
    const QList<Conversation> last = await(store->loadConvs());
    for (const Conversation& c : last) {
        EXPECT_NE(c.name, QStringLiteral("lost"));
        if (c.id == QStringLiteral("twice")) EXPECT_EQ(c.preview, QStringLiteral("second"));
    }
    EXPECT_EQ(std::count_if(last.cbegin(), last.cend(), [](const Conversation& c) { return c.id == QStringLiteral("twice"); }), 1);
}

TEST_F(ImStoreTest, AClosedDatabaseIsAClearError) {
    ImStoreDeps deps;
    // The database is absent but an account is signed in. With an empty sn the calls would return
    // early with nothing, as the first test shows, and never get as far as asking for the
    // database.
    deps.database = [] { return static_cast<SqliteLocalDatabase*>(nullptr); };
    deps.signedInSn = [] { return QStringLiteral("1001"); };
    ImStore closed(deps);
    // A read must throw too: an empty list would look like an account without conversations.
    EXPECT_THROW(await(closed.loadConvs()), std::logic_error);
    EXPECT_THROW(await(closed.putMessage(QStringLiteral("1:42"), msg(QStringLiteral("1")))), std::logic_error);
}

}  // namespace im_store_test
}  // namespace zk
