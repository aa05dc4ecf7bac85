// The chat backup file against fixtures written by an independent script
// (tests/data/im_e2e/make_backup_fixtures.py), and a round trip through a real
// store: what is written, what a restore merges, what it refuses.
#include "services/chat/im/im_backup.h"

#include "core/kv_box.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/contact_records.h"
#include "models/chat/im/conversation.h"
#include "platform/db/sqlite_local_database.h"
#include "services/chat/im/im_store.h"
#include "support/test_util.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace im_backup_test {

using test::await;

// Uses EXPECT because ASSERT cannot return from a function with a result; a file that fails to
// open is recorded by name and the caller gets empty bytes.
QByteArray readFixture(const char* name) {
    QFile f(test::dataPath(QStringLiteral("im_e2e/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

Json inputs() { return parseJsonOrThrow(readFixture("backup_inputs.json")); }

QByteArray hexOf(const Json& j) { return QByteArray::fromHex(QByteArray::fromStdString(j.get<std::string>())); }

// Reports the kind of the BackupError that run throws; other exceptions pass through. When nothing
// is thrown, the recorded failure fails the test even if the case expects notBackup, the value
// returned here.
BackupErrorKind kindOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const BackupError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no BackupError";
    return BackupErrorKind::notBackup;
}

// The fixtures' derived key stands in for Argon2id except where the real one is the point.
ImBackupDeps fixtureKeyDeps() {
    ImBackupDeps deps;
    const QByteArray key = hexOf(inputs()["key"]);
    const QString code = im_backup::normalize(QString::fromStdString(inputs()["code"].get<std::string>()));
    deps.derive = [key, code](QString typed, QByteArray) -> QCoro::Task<QByteArray> {
        // The typed code must arrive already normalised to match. A wrong code still gets a
        // 32-byte key, so the failure comes from opening the file with it and not from deriving
        // the key.
        co_return typed == code ? key : QByteArray(32, 'x');
    };
    return deps;
}

TEST(ImBackupFile, FixtureReproducesByteForByteAndOpensWithTheRealKdf) {
    const Json in = inputs();
    const QByteArray file = readFixture("backup.bak");
    const BackupData body = BackupData::fromJson(in["body"]);
    const QDateTime at = QDateTime::fromString(QString::fromStdString(in["at"].get<std::string>()), Qt::ISODateWithMs);
    // Key, salt, nonce and time all come from the fixture, which makes the sealed bytes
    // repeatable. Comparing hex keeps a mismatch readable.
    EXPECT_EQ(im_backup::seal(body, hexOf(in["key"]), hexOf(in["salt"]), hexOf(in["nonce"]), at).toHex(), file.toHex());

    // The code as a user might type it: lower case, blanks instead of dashes.
    const QString typed = QString::fromStdString(in["code"].get<std::string>()).toLower().replace(u'-', u' ');
    // Default deps leave derive unset, so this unpack does not use the fixture's ready-made key.
    ImBackup backup{ImBackupDeps{}};
    const BackupData opened = await(backup.unpack(file, typed));
    EXPECT_EQ(opened, body);
    EXPECT_EQ(opened.messageCount(), 2);
}

TEST(ImBackupFile, FailuresByKind) {
    const QString code = QString::fromStdString(inputs()["code"].get<std::string>());
    // The length is passed explicitly because the bytes contain zeros, at which a plain C string
    // would end. 8 + 3 = 11 bytes count as a damaged backup, while the 10-byte case below is not
    // taken for a backup at all.
    QByteArray exactly11 = QByteArray("VIRURADE") + QByteArray("\x01\x00\x00", 3);
    const struct {
        const char* name;
        QByteArray bytes;
        QString code;
        BackupErrorKind kind;
    } cases[] = {
        {"truncated", readFixture("backup_truncated.bak"), code, BackupErrorKind::corrupted},
        {"11 bytes, no header", exactly11, code, BackupErrorKind::corrupted},
        {"version 2", readFixture("backup_version2.bak"), code, BackupErrorKind::version},
        {"a changed header digit", readFixture("backup_header_digit.bak"), code, BackupErrorKind::badCode},
        {"a wrong code", readFixture("backup.bak"), QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"),
         BackupErrorKind::badCode},
        {"a text file", QByteArray("just some notes, nothing more\n"), code, BackupErrorKind::notBackup},
        {"10 bytes", QByteArray("VIRURADE\x01\x00", 10), code, BackupErrorKind::notBackup},
    };
    ImBackup backup(fixtureKeyDeps());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kindOf([&] { await(backup.unpack(c.bytes, c.code)); }), c.kind);
    }
    try {
        // The error kind does not say which version was found, so the message must carry the
        // number.
        im_backup::parse(readFixture("backup_version2.bak"));
    } catch (const BackupError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件版本 2"));
    }
}

TEST(ImBackupCode, NormaliseFormatAndMake) {
    const struct {
        const char* typed;
        const char* normal;
    } cases[] = {
        {"abcd-efgh ijkl_mnop", "ABCDEFGH1JK1MN0P"},
        {"o0 iI lL", "001111"},
        {"u!*?é.", ""},
        {"\tXy\r\nZ", "XYZ"},
    };
    for (const auto& c : cases) EXPECT_EQ(im_backup::normalize(QString::fromUtf8(c.typed)), QLatin1String(c.normal));
    // Groups hold four characters: 32 make 8 groups, and a 33rd stands alone in a ninth.
    EXPECT_EQ(im_backup::format(QString(32, u'A')).split(u'-').size(), 8);
    EXPECT_EQ(im_backup::format(QString(33, u'A')).split(u'-').last(), QStringLiteral("A"));
    // The byte source is passed in, so the code is predictable: bytes of 0xff give Z in all 32
    // places.
    const QString made = im_backup::newRecoveryCode([](int n) { return QByteArray(n, char(0xff)); });
    EXPECT_EQ(made, QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ"));
}

class ImBackupStoreTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the store goes before the database it uses, and the
    // folder is removed last.
    QTemporaryDir dir;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<ImStore> store;

    // Opens a database in its own subfolder, so a new name starts empty. The store is dropped
    // before the database because it reaches it through the callback below. Pointers from
    // store.get() end here and must be fetched again.
    void openStore(const QString& sub) {
        store.reset();
        db.reset();
        QDir().mkpath(dir.filePath(sub));
        db = std::make_unique<SqliteLocalDatabase>(dir.filePath(sub), Clock::system());
        db->initDb();
        ImStoreDeps deps;
        deps.database = [this] { return db.get(); };
        deps.signedInSn = [] { return QStringLiteral("1001"); };
        store = std::make_unique<ImStore>(deps);
    }
    static ChatMessage message(const QString& id, int state, int burn) {
        ChatMessage m;
        m.id = id;
        m.convkey = QStringLiteral("1:1002");
        m.fromsn = QStringLiteral("1002");
        m.kind = 1;
        m.content = QStringLiteral("text ") + id;
        m.state = state;
        // A burn of 0 leaves extra empty, meaning no stamp; 30 writes {"burn":30}.
        if (burn) m.extra = QStringLiteral("{\"burn\":%1}").arg(burn);
        return m;
    }
};

TEST_F(ImBackupStoreTest, CollectPackRestoreIntoAFreshAccount) {
    openStore(QStringLiteral("a"));
    Conversation c;
    c.id = QStringLiteral("1002");
    c.name = QStringLiteral("Ana");
    await(store->mergeConvs({c}));
    Friend f;
    f.sn = QStringLiteral("1002");
    f.name = QStringLiteral("Ana");
    await(store->mergeFriends({f}));
    // One message for each fate: m1 is plain, m2 is stamped and still readable, m3 is stamped but
    // already burned, m4 is recalled. Only m2 must be missing from the backup.
    await(store->mergeMessages(QStringLiteral("1:1002"), {message("m1", MsgState::normal, 0),
                                                         message("m2", MsgState::normal, 30),
                                                         message("m3", MsgState::burned, 30),
                                                         message("m4", MsgState::recalled, 0)}));
    ImBackup backup{ImBackupDeps{}};
    QList<std::pair<int, int>> progress;
    const BackupData data =
        await(backup.collect(store.get(), QStringLiteral("1001"), [&](int i, int n) { progress << std::make_pair(i, n); }));
    // Progress is reported with a zero-based index: the single chat gives one call, (0, 1).
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 1}}));
    QStringList ids;
    for (const Json& row : data.messages.value(0).second) ids << QString::fromStdString(row["id"].get<std::string>());
    EXPECT_EQ(ids, (QStringList{"m1", "m3", "m4"}));  // a live burn-after-reading message stays out

    const QString code = backup.newRecoveryCode();
    const QByteArray file = await(backup.pack(data, code));
    // The second folder plays the fresh account. The data and the packed file are values of their
    // own and outlive the first store.
    openStore(QStringLiteral("b"));
    const BackupData opened = await(backup.unpack(file, code.toLower()));
    // The result counts messages, m1, m3 and m4, and leaves out the conversation and the friend
    // restored with them.
    EXPECT_EQ(await(backup.restore(store.get(), opened)), 3);
    EXPECT_EQ(await(store->loadConvs()).size(), 1);
    EXPECT_EQ(await(store->loadFriends()).value(0).name, QStringLiteral("Ana"));
    EXPECT_EQ(await(store->allMessages(QStringLiteral("1:1002"))).size(), 3);
}

TEST(ImBackupMark, LastBackupTime) {
    QTemporaryDir dir;
    // Boxes are shared by the whole process, so those left open by an earlier test are closed
    // before the directory changes.
    KvBox::closeAll();
    KvBox::setDirectory(dir.path());
    KvBox& box = KvBox::open(QStringLiteral("backup_mark"));
    // The deps keep a plain pointer to this clock, so it is declared before the backup and
    // outlives it.
    struct FixedClock : Clock {
        qint64 ms = 0;
        qint64 nowMs() const override { return ms; }
        qint64 monotonicMs() const override { return ms; }
    } clock;
    ImBackupDeps deps;
    deps.box = &box;
    deps.clock = &clock;
    deps.mySn = [] { return QStringLiteral("1001"); };
    ImBackup backup(deps);
    EXPECT_FALSE(backup.lastBackupAt());
    backup.markBackedUp();  // at 0: counts as never
    EXPECT_FALSE(backup.lastBackupAt());
    clock.ms = 1'700'000'000'000;
    backup.markBackedUp();
    EXPECT_EQ(backup.lastBackupAt()->toMSecsSinceEpoch(), clock.ms);
    // Closes the box before the temporary folder is removed at the end of the scope.
    KvBox::closeAll();
}

}  // namespace im_backup_test
}  // namespace zk
