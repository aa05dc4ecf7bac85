// What the store does with damage and with data that must not stay behind: an
// unreadable meta row, burned and cleared messages in the file, and a
// conversation's preview after its history was cleared elsewhere.
#include "services/chat/im/im_store.h"

#include "im_store_fixture.h"

#include <sqlite3.h>

namespace zk {
namespace im_store_repair_test {

using test::await;

const QString kConv = QStringLiteral("1:42");

// Makes every new connection start with secure delete off, as SQLite builds
// without that default (the system library of some platforms) do.
int im_store_repair_secureDeleteOff(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_exec(db, "PRAGMA secure_delete = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

// Registration is process-wide and acts when a connection is opened, so an object of this class
// must exist before the connection it should affect. The destructor cancels it, or every later
// test in the same process would open its databases with secure delete off.
class LibraryWithoutSecureDelete {
public:
    LibraryWithoutSecureDelete() { sqlite3_auto_extension(entry()); }
    ~LibraryWithoutSecureDelete() { sqlite3_cancel_auto_extension(entry()); }

private:
    // SQLite takes the entry point as a plain void function and calls it with the three real
    // arguments. Both callers go through here because the cancel finds its entry by comparing
    // pointers.
    static void (*entry())() { return reinterpret_cast<void (*)()>(&im_store_repair_secureDeleteOff); }
};

qint64 secureDeleteOf(SqliteDb& db) {
    auto st = db.prepare(QStringLiteral("PRAGMA secure_delete"));
    return st.step() ? st.int64(0) : -1;
}

class ImStoreRepairTest : public test::ImStoreFixture {
protected:
    // Both ends are included and all messages go in as one merge. Chunks hold 200 messages, so
    // fill(1, 450) leaves three of them with last ids 200, 400 and 450, and fill(1, 250) leaves
    // two.
    void fill(int first, int last) {
        QList<ChatMessage> page;
        for (int i = first; i <= last; ++i) page << msg(QString::number(i));
        await(store->mergeMessages(kConv, page));
    }
};

TEST_F(ImStoreRepairTest, AnUnreadableMetaRowIsRebuiltFromTheChunkRows) {
    // The undamaged value here would be n 3 with last ids 200, 400 and 450. Some entries fail to
    // parse, and others parse but have the wrong shape or contradict themselves; all must end in
    // the same rebuild.
    const struct {
        const char* name;
        const char* value;
    } damage[] = {
        {"not json", "{n: 3"},
        {"not a map", "[3]"},
        {"count not a number", R"({"n":"three","hi":["200","400","450"]})"},
        {"last ids not a list", R"({"n":3,"hi":"450"})"},
        {"count and ids disagree", R"({"n":9,"hi":["200"]})"},
        {"last ids out of order", R"({"n":3,"hi":["400","200","450"]})"},
        {"a last id that is not an id", R"({"n":3,"hi":[{"id":"200"},"400","450"]})"},
    };
    for (const auto& d : damage) {
        SCOPED_TRACE(d.name);
        await(store->clearAll());
        fill(1, 450);
        putRaw(QStringLiteral("msgs:1:42:meta"), QString::fromLatin1(d.value));
        putRaw(QStringLiteral("msgs:1:42:c7"), QStringLiteral(R"({"v":"[{\"id\":\"9000\"}]"})"));  // a stray chunk
        reopen();
        logLines.clear();

        // The next write works, and so do the ones after it.
        await(store->putMessage(kConv, msg(QStringLiteral("451"))));
        await(store->putMessage(kConv, msg(QStringLiteral("452"))));
        // Two writes but one line: the first write repairs the row, and the second finds it sound.
        EXPECT_EQ(logLines.size(), 1);
        EXPECT_TRUE(logLines.value(0).contains(QStringLiteral("重建")));

        // The stray row's message joined the others; the rows stand in order again.
        EXPECT_EQ(row(QStringLiteral("msgs:1:42:meta")).value(), (Json{{"n", 3}, {"hi", {"200", "400", "9000"}}}));
        // 453 messages fill chunks c0 to c2 as 200, 200 and 53. The stray message now sits at the
        // end of c2, so a remaining c7 would hold it twice.
        EXPECT_FALSE(row(QStringLiteral("msgs:1:42:c7")).has_value());
        EXPECT_FALSE(row(QStringLiteral("msgs:1:42:c3")).has_value());
        reopen();
        const QList<ChatMessage> all = await(store->allMessages(kConv));
        ASSERT_EQ(all.size(), 453);
        EXPECT_EQ(all.last().id, QStringLiteral("9000"));
        // Message 201 opens the second chunk, so its two predecessors must come from the first
        // one, found through the rebuilt last ids.
        EXPECT_EQ(idsOf(await(store->loadBefore(kConv, QStringLiteral("201"), 2))), (QStringList{"199", "200"}));
    }
}

TEST_F(ImStoreRepairTest, AReadThatMeetsAnUnreadableMetaRowRepairsItToo) {
    fill(1, 250);
    putRaw(QStringLiteral("msgs:1:42:meta"), QStringLiteral("garbage"));
    reopen();
    EXPECT_EQ(await(store->loadMessages(kConv, 5)).last().id, QStringLiteral("250"));
    // No write is made after the damage, so the load alone put this row back.
    EXPECT_EQ(row(QStringLiteral("msgs:1:42:meta")).value(), (Json{{"n", 2}, {"hi", {"200", "250"}}}));
    EXPECT_EQ(logLines.size(), 1);
}

TEST_F(ImStoreRepairTest, BurnedAndClearedMessagesLeaveNoReadableCopyInTheFile) {
    const LibraryWithoutSecureDelete library;
    {
        SqliteDb plain = SqliteDb::open(dir.filePath(QStringLiteral("plain.db")));
        // A control: if the hook had no effect, the check for 1 further down would prove nothing.
        ASSERT_EQ(secureDeleteOf(plain), 0);  // the library's own default is off now
    }
    db.reset();
    db = std::make_unique<SqliteLocalDatabase>(dir.path(), clock);
    db->initDb();
    db->connection().exec("PRAGMA synchronous = OFF");
    reopen();
    // The hook has already switched the setting off during open, so a 1 can only come from the
    // database object setting it afterwards.
    EXPECT_EQ(secureDeleteOf(db->connection()), 1);

    const QString burnedText = QStringLiteral("BURN-AFTER-READING-7f3a9c");
    const QString clearedText = QStringLiteral("CLEARED-HISTORY-52be11");
    const QString removedText = QStringLiteral("REMOVED-MESSAGE-0d44e8");
    QList<ChatMessage> direct{msg(QStringLiteral("100"), kConv, burnedText), msg(QStringLiteral("101"))};
    await(store->mergeMessages(kConv, direct));
    QList<ChatMessage> group;
    for (int i = 1; i <= 300; ++i) group << msg(QString::number(i), QStringLiteral("2:7"), clearedText + QString::number(i));
    await(store->mergeMessages(QStringLiteral("2:7"), group));
    await(store->mergeMessages(QStringLiteral("2:8"), {msg(QStringLiteral("5"), QStringLiteral("2:8"), removedText)}));
    // The checkpoint moves the pages from the write-ahead log into the main file. Finding the
    // texts there first shows that the byte search can see them, without which the later negative
    // checks could pass on nothing.
    ASSERT_TRUE(await(store->checkpoint()));
    ASSERT_TRUE(fileBytes().contains(burnedText.toUtf8()));
    ASSERT_TRUE(fileBytes().contains(clearedText.toUtf8()));

    // The burned stub replaces the message by id.
    ChatMessage stub = msg(QStringLiteral("100"));
    stub.content.clear();
    stub.state = MsgState::burned;
    await(store->putMessage(kConv, stub));
    await(store->clearMessages(QStringLiteral("2:7")));
    await(store->removeMessage(QStringLiteral("2:8"), QStringLiteral("5")));

    ASSERT_TRUE(await(store->checkpoint()));
    // The log is searched too, since a checkpoint may leave old frames in it.
    const QByteArray bytes = fileBytes() + walBytes();
    EXPECT_FALSE(bytes.contains(burnedText.toUtf8()));
    EXPECT_FALSE(bytes.contains(clearedText.toUtf8()));
    EXPECT_FALSE(bytes.contains(removedText.toUtf8()));
    EXPECT_TRUE(bytes.contains(QByteArrayLiteral("text 101")));  // what stays is still there
}

Conversation withPreview(const QString& lastId, const QString& preview, const QString& floor = {}) {
    Conversation c;
    c.id = QStringLiteral("42");
    c.lastmsgid = lastId;
    c.preview = preview;
    c.clearfloor = floor;
    c.draft = QStringLiteral("draft");
    return c;
}

// The preview goes only when the incoming floor is above the stored one and the stored newest
// message is not above that floor. With floors 100 and 130 and newest 120 it is cleared; with
// newest 121 and floor 120 it stays. The floor 99 after 120 shows that ids compare as numbers: as
// text, "99" would count as newer.
TEST_F(ImStoreRepairTest, ASyncThatClearsUpToANewerFloorClearsThePreview) {
    const struct {
        const char* name;
        const char* storedLast;
        const char* storedFloor;
        const char* incomingFloor;
        const char* preview;
    } cases[] = {
        {"cleared through the previewed message", "120", "", "120", ""},
        {"cleared beyond it", "120", "100", "130", ""},
        {"no floor", "120", "", "", "hello"},
        {"the same floor again", "120", "120", "120", "hello"},
        {"an older floor", "120", "120", "99", "hello"},
        {"a newer message outlives the floor", "121", "", "120", "hello"},
        {"an unsent local message outlives it", "local:a-1", "", "120", "hello"},
        {"no newest id to tell", "", "", "120", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        await(store->clearAll());
        await(store->putConv(withPreview(QString::fromLatin1(c.storedLast), QStringLiteral("hello"),
                                         QString::fromLatin1(c.storedFloor))));
        // The synced copy brings neither preview nor draft, so whatever the merged one shows comes
        // from the stored row.
        Conversation synced = withPreview(QStringLiteral("120"), QString(), QString::fromLatin1(c.incomingFloor));
        synced.draft.clear();
        const QList<Conversation> merged = await(store->mergeConvs({synced}));
        ASSERT_EQ(merged.size(), 1);
        EXPECT_EQ(merged[0].preview, QString::fromLatin1(c.preview));
        EXPECT_EQ(merged[0].draft, QStringLiteral("draft"));  // the draft is the user's, kept as before
        reopen();
        EXPECT_EQ(await(store->loadConvs())[0].preview, QString::fromLatin1(c.preview));
    }
}

}  // namespace im_store_repair_test
}  // namespace zk
