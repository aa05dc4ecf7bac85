/*
 * Tests SqliteLocalDatabase on real files: creating and upgrading the schema, key-value rows,
 * account records, translation switches and byte counts. The fixture builds the object without
 * opening it, so a test can first place an older file, a directory or a link at its path and then
 * call open(). A scripted clock drives the timestamps that decide ordering. Many checks bypass the
 * class and read the tables through its connection, to see what was stored and not just what the
 * getters return.
 */
#include "platform/db/sqlite_local_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace zk {
namespace local_db_test {

// Lists tables or indexes by name, as a set because their order is irrelevant. Names starting with
// sqlite_ are left out: SQLite adds such indexes itself for the text primary keys, and they would
// upset the exact comparisons.
std::set<QString> namesOf(SqliteDb& db, const char* type) {
    auto st = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%'"));
    st.bind(1, QString::fromLatin1(type));
    std::set<QString> out;
    while (st.step()) out.insert(st.text(0));
    return out;
}

const std::set<QString> kAllTables{QStringLiteral("api_data"), QStringLiteral("media_data"),
                                   QStringLiteral("user_safe"), QStringLiteral("translate_on"),
                                   QStringLiteral("media_cache")};
// The old ix_media_cache_lru is absent on purpose; a file that still has it must lose it on
// opening.
const std::set<QString> kAllIndexes{QStringLiteral("ix_translate_on_used"), QStringLiteral("ix_media_cache_lru2"),
                                    QStringLiteral("ix_media_cache_grp"), QStringLiteral("ix_media_cache_sn")};

// The schema of each earlier release, as it was written to disk.
const char* const kV1 =
    "CREATE TABLE api_data (key TEXT PRIMARY KEY, value TEXT, timestamp INTEGER);"
    "CREATE TABLE media_data (key TEXT PRIMARY KEY, value BLOB, timestamp INTEGER);"
    "INSERT INTO api_data VALUES ('im:kept', '{\"a\":1}', 5);";
// Holds just what version 2 added, so a version 2 file is kV1 followed by this. The sample row
// lets the upgrade test see that existing data survives.
const char* const kV2Extra =
    "CREATE TABLE user_safe (sn TEXT PRIMARY KEY, name TEXT, unlock_type INTEGER, pass_hashed TEXT, "
    "encrypted TEXT, updated_at INTEGER);"
    "INSERT INTO user_safe VALUES ('10001', 'Ann', 1, 'h', 'e', 7);";
const char* const kV3Extra =
    "CREATE TABLE translate_on (sn TEXT NOT NULL, entry TEXT NOT NULL, used_at INTEGER NOT NULL, "
    "PRIMARY KEY (sn, entry));"
    "CREATE INDEX ix_translate_on_used ON translate_on (sn, used_at);"
    "INSERT INTO translate_on VALUES ('10001', 'm1', 3);";

// Wall time set by the test; microseconds from a script when one is given.
class ScriptedClock : public Clock {
public:
    qint64 nowMs() const override { return ms; }
    qint64 monotonicMs() const override { return ms; }
    // Uses up the scripted values one per call, then falls back to ms * 1000. With an empty script
    // the time stands still at 1'700'000'000'000'000 until a test changes ms.
    qint64 nowUs() const override { return next < us.size() ? us[next++] : ms * 1000; }

    qint64 ms = 1'700'000'000'000;
    QList<qint64> us;
    // Mutable because nowUs() is const yet has to advance through the script.
    mutable int next = 0;
};

// Holds one database object per test, constructed but not opened. Tests change clock after
// construction and expect the change to show in stored timestamps, so db has to read this very
// object.
class LocalDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<SqliteLocalDatabase>(dir.path(), clock);
    }
    // Writes a database file as an earlier release left it.
    void writeOldFile(const QString& sql, int version) {
        // path() is usable before initDb(), which lets the old file be written exactly where the
        // database will look. The raw handle ends with this function, ahead of the real opening.
        SqliteDb raw = SqliteDb::open(db->path());
        raw.exec(sql.toUtf8().constData());
        // The stored version selects the upgrade steps that initDb() runs, so it must match the
        // tables in sql.
        raw.setUserVersion(version);
    }
    // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void open() {
        db->initDb();
        ASSERT_TRUE(db->isOpen());
    }
    qint64 count(const QString& sql) {
        auto st = db->connection().prepare(sql);
        // -1 means the query gave no row at all, which keeps that case apart from a count of 0.
        return st.step() ? st.int64(0) : -1;
    }

    // clock and dir come before db, so both outlive it when the fixture is torn down.
    ScriptedClock clock;
    QTemporaryDir dir;
    std::unique_ptr<SqliteLocalDatabase> db;
};

TEST_F(LocalDbTest, NewFileGetsEveryTableAndIndexAtVersionFour) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(db->path().endsWith(QStringLiteral("/Zem Ko.db")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Zem Ko.db"))));
    EXPECT_EQ(namesOf(db->connection(), "table"), kAllTables);
    EXPECT_EQ(namesOf(db->connection(), "index"), kAllIndexes);
    EXPECT_EQ(db->connection().userVersion(), 4);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(db->path()).constData(), &st), 0);
    // The mask drops the file type bits. 0600 means that the owner alone may read and write the
    // file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LocalDbTest, UpgradesFromEveryEarlierVersionAndKeepsRows) {
    struct Case {
        int version;
        QString sql;
    };
    // Each file is cumulative: version 3 holds the tables and rows of versions 1 and 2 as well.
    const QList<Case> cases{
        {1, QString::fromLatin1(kV1)},
        {2, QString::fromLatin1(kV1) + QString::fromLatin1(kV2Extra)},
        {3, QString::fromLatin1(kV1) + QString::fromLatin1(kV2Extra) + QString::fromLatin1(kV3Extra)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir caseDir;
        // db is replaced before the file is written, because writeOldFile() takes the path from
        // it.
        db = std::make_unique<SqliteLocalDatabase>(caseDir.path());
        writeOldFile(c.sql, c.version);
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(namesOf(db->connection(), "table"), kAllTables);
        EXPECT_EQ(namesOf(db->connection(), "index"), kAllIndexes);
        EXPECT_EQ(db->connection().userVersion(), 4);
        EXPECT_EQ(db->get(QStringLiteral("im:kept")), Json({{"a", 1}}));
        // The account row exists only in files from version 2 on, and the switch below only from
        // version 3 on.
        if (c.version >= 2) {
            EXPECT_EQ((*db->getUserSafe(QStringLiteral("10001")))["name"], "Ann");
        }
        if (c.version >= 3) {
            EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("10001"), QStringLiteral("m1")));
        }
        // The new tables work after the upgrade.
        db->putTranslateOn(QStringLiteral("10002"), QStringLiteral("x"), 500);
        EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("10002"), QStringLiteral("x")));
    }
}

TEST_F(LocalDbTest, NewerVersionRunsNoStepButGetsMediaIndexesAndVersionFour) {
    // Marked version 5, but with no user_safe or translate_on table. If any create or upgrade step
    // ran it would add them, so their absence is the evidence.
    writeOldFile(QString::fromLatin1(kV1) +
                     QStringLiteral("CREATE TABLE media_cache (ns TEXT NOT NULL, sn TEXT NOT NULL DEFAULT '', key "
                                    "TEXT NOT NULL, grp TEXT NOT NULL DEFAULT '', item TEXT NOT NULL DEFAULT '', "
                                    "kind INTEGER NOT NULL DEFAULT 0, thumb INTEGER NOT NULL DEFAULT 0, size INTEGER "
                                    "NOT NULL, state INTEGER NOT NULL DEFAULT 0, origin INTEGER NOT NULL DEFAULT 0, "
                                    "created_at INTEGER NOT NULL, last_access INTEGER NOT NULL, PRIMARY KEY (ns, sn, "
                                    "key));"),
                 5);
    ASSERT_NO_FATAL_FAILURE(open());
    // The version is set back to 4 although the file claimed 5.
    EXPECT_EQ(db->connection().userVersion(), 4);
    const auto tables = namesOf(db->connection(), "table");
    EXPECT_EQ(tables.count(QStringLiteral("user_safe")), 0u);  // no create or upgrade step ran
    // The media indexes appear without an upgrade step, so they are created apart from the version
    // steps. ix_translate_on_used is missing because its table is.
    EXPECT_EQ(namesOf(db->connection(), "index"),
              (std::set<QString>{QStringLiteral("ix_media_cache_lru2"), QStringLiteral("ix_media_cache_grp"),
                                 QStringLiteral("ix_media_cache_sn")}));
}

TEST_F(LocalDbTest, OpeningDropsTheOldLruIndex) {
    ASSERT_NO_FATAL_FAILURE(open());
    db->connection().exec("CREATE INDEX ix_media_cache_lru ON media_cache (ns, last_access)");
    // The new object is built first, then the assignment destroys the old one. initDb() runs later
    // in open(), so the file is opened anew with the old index in it.
    db = std::make_unique<SqliteLocalDatabase>(dir.path());
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(namesOf(db->connection(), "index"), kAllIndexes);
}

TEST_F(LocalDbTest, OpenFailuresReachTheCallerAndLeaveNoHandle) {
    // A directory, then a symbolic link, in place of the file.
    QDir(dir.path()).mkdir(QStringLiteral("Zem Ko.db"));
    // SQLite cannot open a directory as a database; the error must reach the caller, and isOpen()
    // must stay false.
    EXPECT_THROW(db->initDb(), DbError);
    EXPECT_FALSE(db->isOpen());

    // The link points to a valid database, so a refusal can only be due to the link and not to bad
    // content behind it.
    QTemporaryDir other;
    const QString elsewhere = other.filePath(QStringLiteral("target.db"));
    { SqliteDb::open(elsewhere).exec("CREATE TABLE t (x)"); }
    QTemporaryDir linkDir;
    ASSERT_TRUE(QFile::link(elsewhere, linkDir.filePath(QStringLiteral("Zem Ko.db"))));
    SqliteLocalDatabase linked(linkDir.path());
    EXPECT_THROW(linked.initDb(), DbError);
    EXPECT_FALSE(linked.isOpen());
}

TEST_F(LocalDbTest, OperationsBeforeInitFail) {
    // SetUp() does not call initDb(), so there is no connection yet. Using the object this early
    // is a std::logic_error, distinct from the DbError of a failed opening.
    EXPECT_THROW(db->get(QStringLiteral("k")), std::logic_error);
    EXPECT_THROW(db->listUserSafe(), std::logic_error);
}

TEST_F(LocalDbTest, KeyValueRows) {
    ASSERT_NO_FATAL_FAILURE(open());
    clock.ms = 1000;
    EXPECT_EQ(db->get(QStringLiteral("missing")), std::nullopt);

    db->insert(QStringLiteral("k"), Json{{"v", 1}});
    clock.ms = 2000;
    // The same key is written again, so the row must be replaced and its timestamp renewed.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold; reading it back exactly shows that
    // integers do not pass through floating point.
    db->insert(QStringLiteral("k"), Json{{"v", 2}, {"big", 9007199254740993LL}});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM api_data WHERE key = 'k'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT timestamp FROM api_data WHERE key = 'k'")), 2000);
    EXPECT_EQ(db->get(QStringLiteral("k")), (Json{{"v", 2}, {"big", 9007199254740993LL}}));

    // An empty key removes nothing, and k must still be there.
    db->remove(QString());
    EXPECT_TRUE(db->get(QStringLiteral("k")).has_value());
    db->remove(QStringLiteral("k"));
    EXPECT_FALSE(db->get(QStringLiteral("k")).has_value());

    // A value that is not a JSON map is an error, not a silent none.
    db->connection().exec("INSERT INTO api_data VALUES ('list', '[1,2]', 0), ('bad', 'nope', 0)");
    EXPECT_THROW(db->get(QStringLiteral("list")), DbError);
    EXPECT_THROW(db->get(QStringLiteral("bad")), DbError);
    // The map rule is enforced on writing too, with std::invalid_argument because the fault lies
    // with the caller and not with the stored data.
    EXPECT_THROW(db->insert(QStringLiteral("x"), Json::array()), std::invalid_argument);

    // Text already encoded is stored as text and reads back as the map.
    db->insertText(QStringLiteral("t"), QByteArrayView(R"({"v":"[\"é\"]"})"));
    // Checks the storage class, since the bytes are handed over as a view and could otherwise end
    // up as a blob.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM api_data WHERE key = 't' AND typeof(value) = 'text'")), 1);
    // The value is a string that merely looks like a JSON array; it must come back as a string and
    // not be parsed a second time.
    EXPECT_EQ(db->get(QStringLiteral("t")), (Json{{"v", "[\"é\"]"}}));
    EXPECT_THROW(db->insertText(QStringLiteral("t"), QByteArrayView("[1]")), std::invalid_argument);
    // Empty text is not a JSON map either, so it is refused before it can become a row that get()
    // fails on.
    EXPECT_THROW(db->insertText(QStringLiteral("t"), QByteArrayView("")), std::invalid_argument);
}

TEST_F(LocalDbTest, PrefixDeletionMatchesExactlyThePrefix) {
    ASSERT_NO_FATAL_FAILURE(open());
    // One prefix with the keys that must go and the keys that must stay. The kept keys are near
    // misses: another case, a shorter key, or one that would match if a character of the prefix
    // acted as a wildcard.
    struct Case {
        QString prefix;
        QStringList removed;
        QStringList kept;
    };
    // Percent sign, underscore and backslash are special in LIKE patterns, so a_b must not take
    // axb. A key equal to the prefix counts as a match, and the empty prefix matches nothing
    // instead of the whole table.
    const QList<Case> cases{
        {QStringLiteral("im:"), {QStringLiteral("im:1"), QStringLiteral("im:")},
         {QStringLiteral("IM:2"), QStringLiteral("Im:3"), QStringLiteral("im"), QStringLiteral("imx")}},
        {QStringLiteral("a%b"), {QStringLiteral("a%bc")}, {QStringLiteral("axbc"), QStringLiteral("a%Bc")}},
        {QStringLiteral("a_b"), {QStringLiteral("a_b")}, {QStringLiteral("axb"), QStringLiteral("a_")}},
        {QStringLiteral("a\\b"), {QStringLiteral("a\\bc")}, {QStringLiteral("a\\\\bc"), QStringLiteral("ab")}},
        {QStringLiteral("头像:"), {QStringLiteral("头像:1")}, {QStringLiteral("头:1")}},
        {QString(), {}, {QStringLiteral("k")}},
    };
    for (const char* table : {"api_data", "media_data"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((QString::fromLatin1(table) + QLatin1Char(' ') + c.prefix).toStdString());
            // Both lists of the previous case are cleared out, since a leftover key could be
            // removed or listed here.
            db->connection().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)).toUtf8().constData());
            for (const QString& k : c.removed + c.kept)
                db->connection()
                    .prepare(QStringLiteral("INSERT INTO %1 (key, value, timestamp) VALUES (?1, 'v', 0)")
                                 .arg(QLatin1String(table)))
                    .bind(1, k)
                    .run();
            if (QString::fromLatin1(table) == QStringLiteral("api_data")) {
                // Listing matches the same rows.
                QStringList listed = db->keysWithPrefix(c.prefix);
                // Only the expected keys are sorted, so keysWithPrefix() has to return its keys in
                // ascending order by itself.
                QStringList expected = c.removed;
                expected.sort();
                EXPECT_EQ(listed, expected);
                db->deleteByPrefix(c.prefix);
            } else {
                db->deleteMediaByPrefix(c.prefix);
            }
            QStringList left;
            auto st = db->connection().prepare(QStringLiteral("SELECT key FROM %1").arg(QLatin1String(table)));
            while (st.step()) left << st.text(0);
            // Both directions are needed: the first loop catches a prefix that matches too little,
            // the second one that matches too much.
            for (const QString& k : c.removed) EXPECT_FALSE(left.contains(k)) << k.toStdString();
            for (const QString& k : c.kept) EXPECT_TRUE(left.contains(k)) << k.toStdString();
        }
    }
}

TEST_F(LocalDbTest, AccountSafeRecords) {
    ASSERT_NO_FATAL_FAILURE(open());
    clock.ms = 100;
    // An empty map is a valid record: missing texts become "" and a missing unlockType becomes 0,
    // as the comparison below spells out.
    db->saveUserSafe(QStringLiteral("a"), Json::object());
    EXPECT_EQ(*db->getUserSafe(QStringLiteral("a")),
              (Json{{"sn", "a"}, {"name", ""}, {"unlockType", 0}, {"passHashed", ""}, {"encrypted", ""},
                    {"updatedAt", 100}}));

    clock.ms = 300;
    // The sn argument wins over the sn inside the map, and a null text is stored as "". Both are
    // checked after the listing.
    db->saveUserSafe(QStringLiteral("b"), Json{{"sn", "ignored"}, {"name", "Bo"}, {"unlockType", 2},
                                               {"passHashed", nullptr}, {"encrypted", "sealed"}});
    // The clock goes back, so c is saved last but is older than b. The listing runs from newest to
    // oldest by updatedAt: 300, 200, 100, which gives b, c, a.
    clock.ms = 200;
    db->saveUserSafe(QStringLiteral("c"), Json{{"name", "Cé"}});
    const auto list = db->listUserSafe();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["sn"], "b");
    EXPECT_EQ(list[1]["sn"], "c");
    EXPECT_EQ(list[2]["sn"], "a");
    EXPECT_EQ(list[0]["unlockType"], 2);
    EXPECT_EQ(list[0]["passHashed"], "");
    EXPECT_EQ(db->getUserSafe(QStringLiteral("zzz")), std::nullopt);

    // a: 1; b: 1 + 2 + 6; c: 1 + 3 ("é" is two bytes).
    EXPECT_EQ(db->userSafeBytes(), 1 + 9 + 4);

    // A row written by someone else with NULL where text belongs is refused on read.
    db->connection().exec("INSERT INTO user_safe VALUES ('n', NULL, 0, '', '', NULL)");
    // Reading fails instead of turning the NULL into "", as a null in a saved map would be.
    EXPECT_THROW(db->getUserSafe(QStringLiteral("n")), DbError);
    // A value of the wrong type is refused, in contrast to a missing or null one, which gets a
    // default.
    EXPECT_THROW(db->saveUserSafe(QStringLiteral("x"), Json{{"unlockType", "two"}}), std::invalid_argument);
}

TEST_F(LocalDbTest, RemovingAnAccountTakesOnlyItsRowsAndSwitches) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Two accounts with the same entry name, so a deletion that ignored sn would show up on b.
    for (const char* sn : {"a", "b"}) {
        db->saveUserSafe(QString::fromLatin1(sn), Json::object());
        db->putTranslateOn(QString::fromLatin1(sn), QStringLiteral("e"), 500);
    }
    // One call clears two tables: the record in user_safe and the account's switches in
    // translate_on.
    db->removeUserSafe(QStringLiteral("a"));
    EXPECT_FALSE(db->getUserSafe(QStringLiteral("a")).has_value());
    EXPECT_FALSE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e")));
    EXPECT_TRUE(db->getUserSafe(QStringLiteral("b")).has_value());
    EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("b"), QStringLiteral("e")));

    db->clearAllUserSafe();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM user_safe")), 0);
    // Clearing the records also drops the switches of all accounts, so none stay behind without an
    // owner.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM translate_on")), 0);
    EXPECT_EQ(db->userSafeBytes(), 0);
}

// A failure in the second statement of a multi-statement write leaves the first undone.
TEST_F(LocalDbTest, MultiStatementWritesAreAllOrNothing) {
    // Pairs a write with a trigger that makes its second statement fail. The trigger therefore
    // also fixes the order of statements: removeUserSafe() reaches translate_on last,
    // clearAllUserSafe() reaches user_safe last.
    struct Case {
        const char* name;
        const char* trigger;
        std::function<void(SqliteLocalDatabase&)> write;
    };
    const QList<Case> cases{
        {"removeUserSafe", "CREATE TRIGGER t BEFORE DELETE ON translate_on BEGIN SELECT RAISE(ABORT, 'x'); END",
         [](SqliteLocalDatabase& d) { d.removeUserSafe(QStringLiteral("a")); }},
        {"clearAllUserSafe", "CREATE TRIGGER t BEFORE DELETE ON user_safe BEGIN SELECT RAISE(ABORT, 'x'); END",
         [](SqliteLocalDatabase& d) { d.clearAllUserSafe(); }},
        {"putTranslateOn", "CREATE TRIGGER t BEFORE DELETE ON translate_on BEGIN SELECT RAISE(ABORT, 'x'); END",
         [](SqliteLocalDatabase& d) { d.putTranslateOn(QStringLiteral("a"), QStringLiteral("new"), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Triggers stay in the database file and all are named t, so each case needs a file of its
        // own.
        QTemporaryDir caseDir;
        SqliteLocalDatabase d(caseDir.path());
        d.initDb();
        d.saveUserSafe(QStringLiteral("a"), Json::object());
        // SQLite triggers fire per row, so a row must exist for the DELETE to fail. With the limit
        // of 1, adding new has to push old out, and that deletion is where putTranslateOn fails.
        d.putTranslateOn(QStringLiteral("a"), QStringLiteral("old"), 1);
        d.connection().exec(c.trigger);
        // RAISE(ABORT) cancels its own statement but not the earlier one. The first statement is
        // undone only by a rollback of the transaction around both.
        EXPECT_THROW(c.write(d), DbError);
        EXPECT_FALSE(d.connection().inTransaction());
        EXPECT_TRUE(d.getUserSafe(QStringLiteral("a")).has_value());
        EXPECT_TRUE(d.hasTranslateOn(QStringLiteral("a"), QStringLiteral("old")));
        // In the putTranslateOn case the new entry was inserted before the trim failed, so its
        // absence proves the rollback.
        EXPECT_FALSE(d.hasTranslateOn(QStringLiteral("a"), QStringLiteral("new")));
    }
}

TEST_F(LocalDbTest, TranslationSwitchesKeepTheMostRecentPerAccount) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The third argument is how many switches an account may keep. Four entries with a limit of 3
    // leave e1, e2 and e3. The clock stands still here, so the order depends on the stamps rising
    // by themselves.
    for (int i = 0; i < 4; ++i) db->putTranslateOn(QStringLiteral("a"), QStringLiteral("e%1").arg(i), 3);
    // The limit is counted per account: this entry neither pushes out one of a's switches nor is
    // pushed out by them.
    db->putTranslateOn(QStringLiteral("b"), QStringLiteral("e0"), 3);
    EXPECT_FALSE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e0")));
    EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("b"), QStringLiteral("e0")));

    // Switching e1 on again makes it the most recent; e2 is the oldest now.
    db->putTranslateOn(QStringLiteral("a"), QStringLiteral("e1"), 3);
    // Before this call the order from oldest is e2, e3, e1. Adding e4 makes four, so e2 goes and
    // e1 stays thanks to its renewed stamp.
    db->putTranslateOn(QStringLiteral("a"), QStringLiteral("e4"), 3);
    EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e1")));
    EXPECT_FALSE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e2")));
    EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e3")));
    EXPECT_TRUE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e4")));

    db->deleteTranslateOn(QStringLiteral("a"), QStringLiteral("e4"));
    EXPECT_FALSE(db->hasTranslateOn(QStringLiteral("a"), QStringLiteral("e4")));
}

TEST_F(LocalDbTest, TranslationStampsRiseEvenWhenTheClockStandsOrGoesBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    // One reading is used per call: a repeat, a step back, then a real advance. A stamp is the
    // reading or the last stamp plus one, whichever is larger: 5000, then 5001, then 5002 since
    // 4000 lies behind, then 6000.
    clock.us = {5000, 5000, 4000, 6000};
    for (int i = 0; i < 4; ++i) db->putTranslateOn(QStringLiteral("a"), QStringLiteral("e%1").arg(i), 500);
    QList<qint64> stamps;
    // Sorting by entry gives the order of the calls, e0 to e3, without relying on the stamps under
    // test.
    auto st = db->connection().prepare(QStringLiteral("SELECT used_at FROM translate_on ORDER BY entry"));
    while (st.step()) stamps << st.int64(0);
    EXPECT_EQ(stamps, (QList<qint64>{5000, 5001, 5002, 6000}));
}

TEST_F(LocalDbTest, BytesByPrefix) {
    ASSERT_NO_FATAL_FAILURE(open());
    const QStringList prefixes{QStringLiteral("im:"), QStringLiteral("avatar:")};
    auto usage = db->bytesByPrefix(prefixes);
    // The result has an entry for every prefix asked for, even at 0 bytes, plus the empty key,
    // which collects rows that match none of them.
    EXPECT_EQ(usage, (QMap<QString, qint64>{{QString(), 0}, {QStringLiteral("im:"), 0}, {QStringLiteral("avatar:"), 0}}));

    db->connection().exec(
        "INSERT INTO api_data VALUES ('im:1', 'abcd', 0), ('avatar:9', 'xy', 0), ('other', 'é', 0), ('IM:2', 'q', 0);"
        "INSERT INTO media_data VALUES ('im:2', x'0102', 0), ('zz', NULL, 0);");
    usage = db->bytesByPrefix(prefixes + QStringList{QString()});
    // Key and value bytes are added over both tables: im:1 with abcd from api_data, im:2 with a
    // two-byte blob from media_data.
    EXPECT_EQ(usage.value(QStringLiteral("im:")), (4 + 4) + (4 + 2));
    EXPECT_EQ(usage.value(QStringLiteral("avatar:")), 8 + 2);
    // The rest: other with é, which is two bytes in UTF-8, then IM:2 because matching respects
    // case, then zz, whose NULL value counts 0. That makes 7 + 5 + 2 = 14.
    EXPECT_EQ(usage.value(QString()), (5 + 2) + (4 + 1) + 2);
    // Asking for the empty prefix explicitly adds no further entry, as the collecting one already
    // has that key.
    EXPECT_EQ(usage.size(), 3);

    // A prefix ending in U+FFFF has no upper bound: it counts nothing, its rows go to "".
    const QString high = QStringLiteral("k") + QChar(0xFFFF);
    db->connection().prepare(QStringLiteral("INSERT INTO api_data VALUES (?1, 'v', 0)")).bind(1, high + QStringLiteral("1")).run();
    usage = db->bytesByPrefix({high});
    // The row k, U+FFFF, 1 does start with this prefix, yet without an upper bound there is no key
    // range to count it in.
    EXPECT_EQ(usage.value(high), 0);
    EXPECT_EQ(SqliteLocalDatabase::prefixUpperBound(high), std::nullopt);
    // The bound is the prefix with its last character raised by one, : to ;, so keys from im: up
    // to but not including im; are those that start with im:.
    EXPECT_EQ(SqliteLocalDatabase::prefixUpperBound(QStringLiteral("im:")), QStringLiteral("im;"));
}

}  // namespace local_db_test
}  // namespace zk
