/*
 * Runs MediaCacheIndex against a real SQLite file and checks its rows, sizes, ordering and
 * deletions. A fake registry supplies the partition and scope rules that the index consults before
 * it touches the table, so wrong names and scopes can be provoked without the application's own
 * registry. Tests build rows with row(), write them through the index, and then read back through
 * the index or count the table directly. Raw SQL is used where the index itself would refuse the
 * row or where a failure has to be forced.
 */
#include "platform/db/media_cache_index.h"

#include "platform/db/sqlite_local_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace media_index_test {

// A small partition registry: "im" and "avatar" are per account, "news" per device.
class FakePartitions : public MediaIndexValidator {
public:
    // An unknown name is a std::logic_error, while scope mistakes are std::invalid_argument. The
    // second type derives from the first, so a test that expects std::logic_error accepts either
    // one.
    void checkPartition(const QString& ns) const override {
        if (!m_names.contains(ns))
            throw std::logic_error(("media partition " + ns + ": not registered").toStdString());
    }
    // The name is checked first, so an unknown partition is reported as such and is not treated as
    // an account partition with a missing or present sn.
    void checkScopeOf(const QString& ns, const QString& sn) const override {
        checkPartition(ns);
        const bool account = ns != QStringLiteral("news");
        if (account && sn.isEmpty()) throw std::invalid_argument(("sn required for " + ns).toStdString());
        if (!account && !sn.isEmpty()) throw std::invalid_argument((ns + " is device-scoped").toStdString());
    }
    // Every registered name has to be in keep, because partitions left out of it lose their rows.
    // Extra names pass: the check runs from m_names to keep, not the other way.
    void checkKeep(const QStringList& keep) const override {
        if (keep.isEmpty()) throw std::invalid_argument("keep must not be empty");
        for (const QString& n : m_names)
            if (!keep.contains(n)) throw std::invalid_argument("keep misses registered partitions");
    }

private:
    QStringList m_names{QStringLiteral("im"), QStringLiteral("avatar"), QStringLiteral("news")};
};

// Builds a row whose defaults suit most tests: live (state 0), 10 bytes, last used at 1. createdAt
// is fixed at 100, which matters where marks expire by age. A gone mark is made by passing state 1
// and size 0.
MediaIndexRow row(const QString& ns, const QString& sn, const QString& key, qint64 lastAccess = 1,
                  const QString& grp = {}, const QString& item = {}, qint64 state = 0, qint64 size = 10) {
    MediaIndexRow r;
    r.ns = ns;
    r.sn = sn;
    r.key = key;
    r.grp = grp;
    r.item = item;
    r.kind = 2;
    r.thumb = true;
    r.size = size;
    r.state = state;
    r.origin = 1;
    r.createdAt = 100;
    r.lastAccess = lastAccess;
    return r;
}

const QString kIm = QStringLiteral("im");
const QString kNews = QStringLiteral("news");
const QString kSn = QStringLiteral("10001");

// Gives each test a fresh database file and an index on top of it. The index is constructed before
// SetUp() calls initDb(), so building it must not need an open connection.
class MediaIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.initDb();
        db.connection().exec("PRAGMA synchronous = OFF");  // bulk fixtures need no durability
    }
    // Counts rows over all partitions and accounts with plain SQL, so it also sees rows whose
    // partition the registry does not know.
    qint64 rowCount() {
        auto st = db.connection().prepare(QStringLiteral("SELECT COUNT(*) FROM media_cache"));
        st.step();
        return st.int64(0);
    }

    // The order of these three members matters: db takes its path from dir and index works on db.
    // Destruction runs the other way, so the directory goes last.
    QTemporaryDir dir;
    SqliteLocalDatabase db{dir.path()};
    MediaCacheIndex index{db, std::make_shared<FakePartitions>()};
};

TEST_F(MediaIndexTest, PutGetTouchAndValidation) {
    const MediaIndexRow r = row(kIm, kSn, QStringLiteral("k1"), 5, QStringLiteral("g"), QStringLiteral("i"));
    index.mediaPut(r);
    EXPECT_EQ(index.mediaGet(kIm, kSn, QStringLiteral("k1")), r);
    MediaIndexRow changed = r;
    changed.size = 99;
    changed.thumb = false;
    index.mediaPut(changed);  // replaces the row whole
    EXPECT_EQ(index.mediaGet(kIm, kSn, QStringLiteral("k1")), changed);
    index.mediaTouch(kIm, kSn, QStringLiteral("k1"), 77);
    // The touch moves lastAccess from 5 to 77.
    EXPECT_EQ(index.mediaGet(kIm, kSn, QStringLiteral("k1"))->lastAccess, 77);

    // Empty keys do nothing.
    index.mediaPut(row(kIm, kSn, QString()));
    index.mediaTouch(kIm, kSn, QString(), 1);
    EXPECT_EQ(index.mediaGet(kIm, kSn, QString()), std::nullopt);
    // Still the single row k1: neither the put nor the touch with an empty key added one.
    EXPECT_EQ(rowCount(), 1);

    // A wrong partition or scope fails before anything runs, even with an empty key.
    EXPECT_THROW(index.mediaPut(row(QStringLiteral("photos"), kSn, QString())), std::logic_error);
    EXPECT_THROW(index.mediaGet(QStringLiteral("photos"), kSn, QString()), std::logic_error);
    // These two cover both directions of the scope rule: an account partition without an sn, then
    // a device partition with one.
    EXPECT_THROW(index.mediaTouch(kIm, QString(), QStringLiteral("k1"), 1), std::invalid_argument);
    EXPECT_THROW(index.mediaPut(row(kNews, kSn, QStringLiteral("k"))), std::invalid_argument);
    // The keep list lacks avatar and news, so the call must fail instead of deleting their rows.
    EXPECT_THROW(index.mediaDropUnregistered({kIm}), std::invalid_argument);

    // A missing validator is accepted at construction and reported on use, so an unwired index
    // cannot read without its checks.
    MediaCacheIndex unwired(db, nullptr);
    EXPECT_THROW(unwired.mediaGet(kIm, kSn, QStringLiteral("k1")), std::logic_error);
}

TEST_F(MediaIndexTest, ItemUpdates) {
    index.mediaPut(row(kIm, kSn, QStringLiteral("a")));
    // mediaSetItem is a compare-and-set: the fourth argument is the item expected now, the fifth
    // the new one. The row's item is empty, not x, so no row changes and the count is 0.
    EXPECT_EQ(index.mediaSetItem(kIm, kSn, QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y")), 0);
    // mediaFillItem writes only into an empty item, and filling with an empty value counts as no
    // change.
    EXPECT_EQ(index.mediaFillItem(kIm, kSn, QStringLiteral("a"), QString()), 0);
    EXPECT_EQ(index.mediaFillItem(kIm, kSn, QStringLiteral("a"), QStringLiteral("m1")), 1);
    EXPECT_EQ(index.mediaFillItem(kIm, kSn, QStringLiteral("a"), QStringLiteral("m2")), 0);  // already set
    EXPECT_EQ(index.mediaSetItem(kIm, kSn, QStringLiteral("a"), QStringLiteral("m1"), QStringLiteral("m3")), 1);
    EXPECT_EQ(index.mediaGet(kIm, kSn, QStringLiteral("a"))->item, QStringLiteral("m3"));
}

TEST_F(MediaIndexTest, KeysLruAndSizes) {
    // b is stored before a with the same access time, so a correct order below cannot come from
    // insertion order.
    index.mediaPut(row(kIm, kSn, QStringLiteral("b"), 10));
    index.mediaPut(row(kIm, kSn, QStringLiteral("a"), 10));
    index.mediaPut(row(kIm, QStringLiteral("10000"), QStringLiteral("z"), 10));
    index.mediaPut(row(kIm, kSn, QStringLiteral("old"), 5));
    index.mediaPut(row(kIm, kSn, QStringLiteral("gone"), 1, {}, {}, 1, 0));
    // The earliest access time of the live rows, but in another partition; it would head the list
    // if the ns filter were lost.
    index.mediaPut(row(QStringLiteral("avatar"), kSn, QStringLiteral("other"), 1));

    EXPECT_EQ(index.mediaKeys(kIm, kSn),
              (QSet<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("old"), QStringLiteral("gone")}));
    // The optional last argument narrows the keys to one state; without it, live rows and gone
    // marks are both returned.
    EXPECT_EQ(index.mediaKeys(kIm, kSn, 1), (QSet<QString>{QStringLiteral("gone")}));

    auto keysOf = [](const QList<MediaIndexRow>& rows) {
        QStringList k;
        for (const auto& r : rows) k << r.sn + QLatin1Char('/') + r.key;
        return k;
    };
    // Gone marks never come back; ties go by sn, then key.
    EXPECT_EQ(keysOf(index.mediaLru(kIm, 200)),
              (QStringList{QStringLiteral("10001/old"), QStringLiteral("10000/z"), QStringLiteral("10001/a"),
                           QStringLiteral("10001/b")}));
    EXPECT_EQ(keysOf(index.mediaLru(kIm, 2)).size(), 2);
    // The cursor names the last row already seen and is exclusive. Access times tie at 10, so sn
    // decides: 10001 follows 10000, and a and b remain although both keys sort before z. Comparing
    // key ahead of sn would lose them.
    const MediaLruCursor cursor{QStringLiteral("z"), 10, QStringLiteral("10000")};
    EXPECT_EQ(keysOf(index.mediaLru(kIm, 200, cursor)), (QStringList{QStringLiteral("10001/a"), QStringLiteral("10001/b")}));
    // With time and sn both equal the key decides, so b alone follows a.
    const MediaLruCursor onA{QStringLiteral("a"), 10, kSn};
    EXPECT_EQ(keysOf(index.mediaLru(kIm, 200, onA)), (QStringList{QStringLiteral("10001/b")}));

    // Four live rows of 10 bytes each; the gone mark has size 0.
    EXPECT_EQ(index.mediaTotalSize(kIm), 40);
    EXPECT_EQ(index.mediaUsage(kNews), (MediaUsage{0, 0, 0}));
    // Each row: "im" 2 + sn 5 + key + "" + "" + 48; the gone mark adds 0 bytes but one row.
    const qint64 idx = (2 + 5 + 1 + 48) * 3 + (2 + 5 + 3 + 48) + (2 + 5 + 4 + 48);
    // idx comes to 56 * 3 + 58 + 59 = 285. The usage holds media bytes, index bytes and row count,
    // in that order.
    EXPECT_EQ(index.mediaUsage(kIm), (MediaUsage{40, idx, 5}));
}

TEST_F(MediaIndexTest, DeleteKeysInBatchesReturnsOnlyExistingKeys) {
    QStringList keys;
    for (int i = 0; i < 1000; ++i) keys << QStringLiteral("k%1").arg(i);
    QStringList existing;
    // Every third key exists, 334 of the 1000, so each batch mixes hits and misses.
    for (int i = 0; i < 1000; i += 3) {
        index.mediaPut(row(kIm, kSn, keys[i]));
        existing << keys[i];
    }
    index.mediaPut(row(kIm, QStringLiteral("10002"), QStringLiteral("k0")));  // another account
    // An empty key and two repeated keys are added; none may appear as an extra entry in the
    // result.
    const QStringList asked = keys + QStringList{QString(), QStringLiteral("k0"), QStringLiteral("k3")};
    QStringList deleted = index.mediaDeleteKeys(kIm, kSn, asked);
    // Both lists are sorted because the order of the returned keys is not part of the contract
    // tested here.
    deleted.sort();
    existing.sort();
    EXPECT_EQ(deleted, existing);
    EXPECT_TRUE(index.mediaKeys(kIm, kSn).isEmpty());
    // The row left is k0 of account 10002, which shares its key with a deleted row.
    EXPECT_EQ(rowCount(), 1);
    EXPECT_TRUE(index.mediaDeleteKeys(kIm, kSn, {QString()}).isEmpty());
}

TEST_F(MediaIndexTest, AFailureInsideADeletionRollsBackEveryBatch) {
    QStringList keys;
    for (int i = 0; i < 900; ++i) {
        // Zero padding gives k000 to k899, so the key named in the trigger exists and lies near
        // the end of the request.
        keys << QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0'));
        index.mediaPut(row(kIm, kSn, keys.back()));
    }
    // The third batch hits a row that refuses to go.
    db.connection().exec(
        "CREATE TRIGGER keep_k850 BEFORE DELETE ON media_cache WHEN old.key = 'k850' "
        "BEGIN SELECT RAISE(ABORT, 'held'); END");
    // RAISE(ABORT) undoes the failing statement alone and leaves the transaction open. The rows of
    // earlier batches come back only if the index rolls back itself, which the count of 900 and
    // the closed transaction confirm.
    EXPECT_THROW(index.mediaDeleteKeys(kIm, kSn, keys), DbError);
    EXPECT_EQ(rowCount(), 900);
    EXPECT_FALSE(db.connection().inTransaction());

    index.mediaPut(row(kIm, kSn, QStringLiteral("g1"), 1, QStringLiteral("grp"), QStringLiteral("x")));
    // The filter is caller code and may throw. Its exception must arrive with its own type, and
    // the 900 rows plus g1 must all still be there.
    EXPECT_THROW(index.mediaDeleteGroup(kIm, kSn, QStringLiteral("grp"),
                                        [](const QString&) -> bool { throw std::runtime_error("filter"); }),
                 std::runtime_error);
    EXPECT_EQ(rowCount(), 901);
}

TEST_F(MediaIndexTest, DeleteItemAndGroup) {
    index.mediaPut(row(kIm, kSn, QStringLiteral("a"), 1, QStringLiteral("g1"), QStringLiteral("m1")));
    index.mediaPut(row(kIm, kSn, QStringLiteral("b"), 1, QStringLiteral("g2"), QStringLiteral("m1")));
    index.mediaPut(row(kIm, kSn, QStringLiteral("c"), 1, QStringLiteral("g2"), QStringLiteral("m2")));
    index.mediaPut(row(kIm, kSn, QStringLiteral("d"), 1, QStringLiteral("g2"), QString()));

    // An empty item matches nothing; otherwise rows without an item, such as d, could be swept
    // away by a blank argument.
    EXPECT_TRUE(index.mediaDeleteItem(kIm, kSn, QStringLiteral("g1"), QString()).isEmpty());
    EXPECT_EQ(index.mediaDeleteItem(kIm, kSn, QStringLiteral("g9"), QStringLiteral("m1")), QStringList{});
    // An empty group widens the match here to all groups, so a in g1 and b in g2 both go.
    QStringList gone = index.mediaDeleteItem(kIm, kSn, QString(), QStringLiteral("m1"));  // every group
    gone.sort();
    EXPECT_EQ(gone, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // For mediaDeleteGroup an empty group deletes nothing, unlike the empty group in
    // mediaDeleteItem.
    EXPECT_TRUE(index.mediaDeleteGroup(kIm, kSn, QString()).isEmpty());
    // The filter receives the item of a row and returns true to delete it. Rejecting all rows
    // leaves the group whole; the next call picks d, the one row with an empty item.
    EXPECT_TRUE(index.mediaDeleteGroup(kIm, kSn, QStringLiteral("g2"), [](const QString&) { return false; }).isEmpty());
    EXPECT_EQ(index.mediaDeleteGroup(kIm, kSn, QStringLiteral("g2"), [](const QString& item) { return item.isEmpty(); }),
              QStringList{QStringLiteral("d")});
    EXPECT_EQ(index.mediaDeleteGroup(kIm, kSn, QStringLiteral("g2")), QStringList{QStringLiteral("c")});
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(MediaIndexTest, EvictionSparesRowsUsedSinceListing) {
    index.mediaPut(row(kIm, kSn, QStringLiteral("a"), 1));
    index.mediaPut(row(kIm, kSn, QStringLiteral("b"), 1));
    index.mediaPut(row(QStringLiteral("avatar"), kSn, QStringLiteral("c"), 1));
    const QList<MediaIndexRow> listed = index.mediaLru(kIm, 200);
    // b now has access time 50 while the listed copy still says 1. The mismatch is what spares it
    // from the deletion.
    index.mediaTouch(kIm, kSn, QStringLiteral("b"), 50);
    QList<MediaIndexRow> asked = listed;
    // A row of another partition is slipped into the request. The ns argument limits the deletion,
    // so the avatar row must stay.
    asked << row(QStringLiteral("avatar"), kSn, QStringLiteral("c"), 1);
    const auto deleted = index.mediaDeleteEntries(kIm, asked);
    EXPECT_EQ(deleted, (QList<MediaDeletedPair>{{kSn, QStringLiteral("a")}}));
    EXPECT_TRUE(index.mediaGet(kIm, kSn, QStringLiteral("b")).has_value());
    EXPECT_TRUE(index.mediaGet(QStringLiteral("avatar"), kSn, QStringLiteral("c")).has_value());
}

TEST_F(MediaIndexTest, ScopeAndMaintenanceDeletions) {
    index.mediaPut(row(kIm, kSn, QStringLiteral("a")));
    index.mediaPut(row(QStringLiteral("avatar"), kSn, QStringLiteral("b")));
    index.mediaPut(row(kIm, QStringLiteral("10002"), QStringLiteral("c")));
    index.mediaPut(row(kNews, QString(), QStringLiteral("n")));
    index.mediaPut(row(kNews, QString(), QStringLiteral("mark-old"), 1, {}, {}, 1, 0));
    MediaIndexRow fresh = row(kNews, QString(), QStringLiteral("mark-new"), 1, {}, {}, 1, 0);
    // Marks are judged by createdAt. With the cutoff 200 used below, mark-old at 100 expires and
    // this one at 500 stays; n is also from 100 but is live, so it stays too.
    fresh.createdAt = 500;
    index.mediaPut(fresh);
    // Written with raw SQL because mediaPut rejects a partition that is not registered.
    db.connection().exec(
        "INSERT INTO media_cache (ns, sn, key, size, created_at, last_access) VALUES ('retired', '', 'r', 1, 0, 0)");

    index.mediaDeleteAccount(QString());  // would match every device row
    EXPECT_EQ(rowCount(), 7);
    EXPECT_EQ(index.mediaDropExpiredMarks(kNews, 200), 1);
    EXPECT_EQ(index.mediaDropUnregistered({kIm, QStringLiteral("avatar"), kNews}), 1);
    // Removes a and b, since an account deletion spans partitions. Left are c of the other
    // account, n and mark-new.
    index.mediaDeleteAccount(kSn);
    EXPECT_EQ(rowCount(), 3);
    index.mediaDeleteScope(kIm, QStringLiteral("10002"));
    EXPECT_EQ(rowCount(), 2);
    // Clearing a partition takes live rows and gone marks alike, here n and mark-new.
    index.mediaClearPartition(kNews);
    EXPECT_EQ(rowCount(), 0);
    index.mediaPut(row(kIm, kSn, QStringLiteral("a")));
    index.mediaClearAll();
    EXPECT_EQ(rowCount(), 0);
}

}  // namespace media_index_test
}  // namespace zk
