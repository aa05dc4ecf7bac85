/*
 * Keeps the index of cached media in one table, media_cache, whose rows are addressed by ns, sn
 * and key. Methods that take a partition or scope ask the validator first, so a refused name never
 * reaches the SQL. Deletes that need several statements run in one transaction and report which
 * rows went. Values are bound as parameters; only column lists and placeholder numbers are put
 * into the SQL text.
 */
#include "platform/db/media_cache_index.h"

#include "core/util/int_range.h"
#include "platform/db/sqlite_local_database.h"

#include <stdexcept>

namespace zk {

namespace media_cache_index_detail {

// readRow reads these columns by position and mediaPut binds them in the same order, so a change
// here has to be made in all three places.
constexpr const char* kColumns =
    "ns, sn, key, grp, item, kind, thumb, size, state, origin, created_at, last_access";

MediaIndexRow readRow(const SqliteStatement& st) {
    MediaIndexRow r;
    r.ns = st.text(0);
    r.sn = st.text(1);
    r.key = st.text(2);
    r.grp = st.text(3);
    r.item = st.text(4);
    r.kind = st.int64(5);
    r.thumb = st.int64(6) != 0;
    r.size = st.int64(7);
    r.state = st.int64(8);
    r.origin = st.int64(9);
    r.createdAt = st.int64(10);
    r.lastAccess = st.int64(11);
    return r;
}

// n placeholders "?a, ?a+1, ..." starting at first.
QString marks(int first, int n) {
    QStringList parts;
    parts.reserve(n);
    for (int i = 0; i < n; ++i) parts << QStringLiteral("?%1").arg(first + i);
    return parts.join(QStringLiteral(","));
}

}  // namespace media_cache_index_detail

namespace mci = media_cache_index_detail;

// The validator may be null at this point and set later; until then, methods that need it throw.
MediaCacheIndex::MediaCacheIndex(SqliteLocalDatabase& db, std::shared_ptr<const MediaIndexValidator> validator)
    : m_db(db), m_validator(std::move(validator)) {}

void MediaCacheIndex::setValidator(std::shared_ptr<const MediaIndexValidator> validator) {
    m_validator = std::move(validator);
}

// Throws std::logic_error when no validator is set, so checked methods fail before they prepare a
// statement.
const MediaIndexValidator& MediaCacheIndex::validator() const {
    if (!m_validator) throw std::logic_error("media cache index has no partition registry");
    return *m_validator;
}

// A row that collides on the table's unique key is replaced whole, so the creation and access
// times come from the given row and not from the old one. An empty key writes nothing, but the
// scope is still checked.
void MediaCacheIndex::mediaPut(const MediaIndexRow& row) {
    validator().checkScopeOf(row.ns, row.sn);
    if (row.key.isEmpty()) return;
    auto st = m_db.connection().prepare(
        QStringLiteral("INSERT OR REPLACE INTO media_cache (%1) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                       "?11, ?12)")
            .arg(QLatin1String(mci::kColumns)));
    st.bindAll(row.ns, row.sn, row.key, row.grp, row.item, row.kind, static_cast<qint64>(row.thumb ? 1 : 0),
               row.size, row.state, row.origin, row.createdAt, row.lastAccess);
    st.run();
}

std::optional<MediaIndexRow> MediaCacheIndex::mediaGet(const QString& ns, const QString& sn, const QString& key) {
    validator().checkScopeOf(ns, sn);
    if (key.isEmpty()) return std::nullopt;
    auto st = m_db.connection().prepare(
        QStringLiteral("SELECT %1 FROM media_cache WHERE ns = ?1 AND sn = ?2 AND key = ?3 LIMIT 1")
            .arg(QLatin1String(mci::kColumns)));
    st.bindAll(ns, sn, key);
    if (!st.step()) return std::nullopt;
    return mci::readRow(st);
}

// Changes only last_access, which moves the row later in mediaLru's order. A key without a row is
// no error: the update matches nothing.
void MediaCacheIndex::mediaTouch(const QString& ns, const QString& sn, const QString& key, qint64 timeMs) {
    validator().checkScopeOf(ns, sn);
    if (key.isEmpty()) return;
    m_db.connection()
        .prepare(QStringLiteral("UPDATE media_cache SET last_access = ?1 WHERE ns = ?2 AND sn = ?3 AND key = ?4"))
        .bindAll(timeMs, ns, sn, key)
        .run();
}

// Compare and set: the item changes only while it still equals oldItem. If the row holds "b" and
// the caller passes "a" as oldItem, nothing changes and the result is 0.
int MediaCacheIndex::mediaSetItem(const QString& ns, const QString& sn, const QString& key, const QString& oldItem,
                                  const QString& newItem) {
    validator().checkScopeOf(ns, sn);
    // An empty oldItem is turned away here; giving an item to a row without one is left to
    // mediaFillItem.
    if (key.isEmpty() || oldItem.isEmpty() || newItem.isEmpty()) return 0;
    auto& db = m_db.connection();
    db.prepare(QStringLiteral(
                   "UPDATE media_cache SET item = ?1 WHERE ns = ?2 AND sn = ?3 AND key = ?4 AND item = ?5"))
        .bindAll(newItem, ns, sn, key, oldItem)
        .run();
    // changes() reports on the latest write of the connection, so no other write may come between
    // run() and this line.
    return saturatedInt(db.changes());
}

// Fills in an item only where it is still empty, so an existing link is never overwritten. A
// second call for the same key returns 0.
int MediaCacheIndex::mediaFillItem(const QString& ns, const QString& sn, const QString& key, const QString& item) {
    validator().checkScopeOf(ns, sn);
    if (key.isEmpty() || item.isEmpty()) return 0;
    auto& db = m_db.connection();
    db.prepare(QStringLiteral(
                   "UPDATE media_cache SET item = ?1 WHERE ns = ?2 AND sn = ?3 AND key = ?4 AND item = ''"))
        .bindAll(item, ns, sn, key)
        .run();
    return saturatedInt(db.changes());
}

QSet<QString> MediaCacheIndex::mediaKeys(const QString& ns, const QString& sn, std::optional<int> state) {
    validator().checkScopeOf(ns, sn);
    QString sql = QStringLiteral("SELECT key FROM media_cache WHERE ns = ?1 AND sn = ?2");
    if (state) sql += QStringLiteral(" AND state = ?3");
    auto st = m_db.connection().prepare(sql);
    st.bindAll(ns, sn);
    // ?3 exists in the SQL only when a state was given, so the bind depends on the same condition.
    if (state) st.bind(3, static_cast<qint64>(*state));
    QSet<QString> keys;
    while (st.step()) keys.insert(st.text(0));
    return keys;
}

// Pages through the state 0 rows, least recently used first, by position instead of offset. After
// the cursor (100, "a", "k5") come rows with last_access above 100, then at 100 those with sn
// above "a", or with sn "a" and key above "k5". Using sn and key as tie-breakers keeps rows with
// equal times from being skipped or repeated between pages.
QList<MediaIndexRow> MediaCacheIndex::mediaLru(const QString& ns, int pageSize,
                                               const std::optional<MediaLruCursor>& cursor) {
    validator().checkPartition(ns);
    QString sql = QStringLiteral("SELECT %1 FROM media_cache WHERE ns = ?1 AND state = ?2")
                      .arg(QLatin1String(mci::kColumns));
    if (cursor)
        sql += QStringLiteral(
            " AND (last_access > ?3 OR (last_access = ?4 AND (sn > ?5 OR (sn = ?6 AND key > ?7))))");
    // The cursor takes placeholders 3 to 7, so the limit is number 8 with a cursor and 3 without.
    // The bind of pageSize below must choose the same number.
    sql += QStringLiteral(" ORDER BY last_access ASC, sn ASC, key ASC LIMIT ?%1").arg(cursor ? 8 : 3);
    auto st = m_db.connection().prepare(sql);
    st.bindAll(ns, qint64(0));
    if (cursor) {
        // Time and sn each occur twice in the condition under separate numbers, so both are bound
        // twice.
        st.bind(3, cursor->lastAccess).bind(4, cursor->lastAccess);
        st.bind(5, cursor->sn).bind(6, cursor->sn).bind(7, cursor->key);
    }
    st.bind(cursor ? 8 : 3, static_cast<qint64>(pageSize));
    QList<MediaIndexRow> rows;
    while (st.step()) rows.append(mci::readRow(st));
    return rows;
}

// SUM over no rows is NULL in SQL; COALESCE makes an empty partition count as 0. Rows of every
// state are included.
qint64 MediaCacheIndex::mediaTotalSize(const QString& ns) {
    validator().checkPartition(ns);
    auto st = m_db.connection().prepare(QStringLiteral("SELECT COALESCE(SUM(size), 0) FROM media_cache WHERE ns = ?1"));
    st.bind(1, ns);
    return st.step() ? st.int64(0) : 0;
}

// indexBytes is an estimate: the byte lengths of five text columns plus a flat 48 per row. Texts
// of 3, 1, 3, 0 and 2 bytes give 9 + 48 = 57. The cast to BLOB makes length() count bytes; on text
// it would count characters.
MediaUsage MediaCacheIndex::mediaUsage(const QString& ns) {
    validator().checkPartition(ns);
    auto st = m_db.connection().prepare(QStringLiteral(
        "SELECT COALESCE(SUM(size), 0), COALESCE(SUM(length(CAST(ns AS BLOB)) + length(CAST(sn AS BLOB)) + "
        "length(CAST(key AS BLOB)) + length(CAST(grp AS BLOB)) + length(CAST(item AS BLOB)) + 48), 0), COUNT(*) "
        "FROM media_cache WHERE ns = ?1"));
    st.bind(1, ns);
    MediaUsage usage;
    if (st.step()) {
        usage.bytes = st.int64(0);
        usage.indexBytes = st.int64(1);
        usage.rows = st.int64(2);
    }
    return usage;
}

// Returns only the keys that had a row, so a caller can tell them from keys that were never
// indexed. Empty and repeated keys are dropped first.
QStringList MediaCacheIndex::mediaDeleteKeys(const QString& ns, const QString& sn, const QStringList& keys) {
    validator().checkScopeOf(ns, sn);
    QStringList unique;
    QSet<QString> seen;
    for (const QString& k : keys) {
        if (k.isEmpty() || seen.contains(k)) continue;
        seen.insert(k);
        unique << k;
    }
    if (unique.isEmpty()) return {};
    auto& db = m_db.connection();
    QStringList deleted;
    // One transaction spans all batches, so the keys found by each select are the ones its delete
    // removes.
    SqliteTransaction tx(db);
    // Batches limit the number of placeholders in a statement, which SQLite caps. Numbering starts
    // at 3 after ns and sn: two keys give "?3,?4".
    for (qsizetype start = 0; start < unique.size(); start += kBatch) {
        const QStringList batch = unique.mid(start, kBatch);
        const QString where = QStringLiteral("ns = ?1 AND sn = ?2 AND key IN (%1)")
                                  .arg(mci::marks(3, static_cast<int>(batch.size())));
        // Select and delete share the condition text and this binding, which keeps them on the
        // same rows.
        auto bindBatch = [&](SqliteStatement& st) {
            st.bindAll(ns, sn);
            for (int i = 0; i < batch.size(); ++i) st.bind(3 + i, batch[i]);
        };
        auto select = db.prepare(QStringLiteral("SELECT key FROM media_cache WHERE %1").arg(where));
        bindBatch(select);
        QStringList found;
        while (select.step()) found << select.text(0);
        if (found.isEmpty()) continue;
        auto del = db.prepare(QStringLiteral("DELETE FROM media_cache WHERE %1").arg(where));
        bindBatch(del);
        del.run();
        deleted << found;
    }
    tx.commit();
    return deleted;
}

// An empty grp matches the item in any group, while an empty item deletes nothing.
QStringList MediaCacheIndex::mediaDeleteItem(const QString& ns, const QString& sn, const QString& grp,
                                             const QString& item) {
    validator().checkScopeOf(ns, sn);
    if (item.isEmpty()) return {};
    QString where = QStringLiteral("ns = ?1 AND sn = ?2 AND item = ?3");
    if (!grp.isEmpty()) where += QStringLiteral(" AND grp = ?4");
    auto& db = m_db.connection();
    auto bindAllArgs = [&](SqliteStatement& st) {
        st.bindAll(ns, sn, item);
        if (!grp.isEmpty()) st.bind(4, grp);
    };
    SqliteTransaction tx(db);
    auto select = db.prepare(QStringLiteral("SELECT key FROM media_cache WHERE %1").arg(where));
    bindAllArgs(select);
    QStringList keys;
    while (select.step()) keys << select.text(0);
    if (keys.isEmpty()) {
        // The path without matches also ends its transaction before returning.
        tx.commit();
        return {};
    }
    auto del = db.prepare(QStringLiteral("DELETE FROM media_cache WHERE %1").arg(where));
    bindAllArgs(del);
    del.run();
    tx.commit();
    return keys;
}

// The filter is given the row's item, not its key, and decides whether the row goes; without a
// filter the whole group goes. It runs while the transaction is open.
QStringList MediaCacheIndex::mediaDeleteGroup(const QString& ns, const QString& sn, const QString& grp,
                                              const std::function<bool(const QString& item)>& filter) {
    validator().checkScopeOf(ns, sn);
    if (grp.isEmpty()) return {};
    auto& db = m_db.connection();
    SqliteTransaction tx(db);
    auto select = db.prepare(QStringLiteral("SELECT key, item FROM media_cache WHERE ns = ?1 AND sn = ?2 AND grp = ?3"));
    select.bindAll(ns, sn, grp);
    QStringList keys;
    // The keys are gathered completely before the first delete, because SQLite leaves it undefined
    // what a running select sees of rows deleted meanwhile.
    while (select.step()) {
        const QString key = select.text(0);
        if (filter && !filter(select.text(1))) continue;
        keys << key;
    }
    for (qsizetype start = 0; start < keys.size(); start += kBatch) {
        const QStringList batch = keys.mid(start, kBatch);
        auto del = db.prepare(QStringLiteral("DELETE FROM media_cache WHERE ns = ?1 AND sn = ?2 AND key IN (%1)")
                                  .arg(mci::marks(3, static_cast<int>(batch.size()))));
        del.bindAll(ns, sn);
        for (int i = 0; i < batch.size(); ++i) del.bind(3 + i, batch[i]);
        del.run();
    }
    tx.commit();
    return keys;
}

// Deletes a row only if its last_access is still the one in the given list. A row listed at 100
// and touched to 250 since then stays, and its pair is missing from the result.
QList<MediaDeletedPair> MediaCacheIndex::mediaDeleteEntries(const QString& ns, const QList<MediaIndexRow>& rows) {
    validator().checkPartition(ns);
    QList<MediaIndexRow> wanted;
    // Only ns was validated, so rows of other partitions are left out instead of deleted.
    for (const auto& r : rows)
        if (r.ns == ns && !r.key.isEmpty()) wanted.append(r);
    if (wanted.isEmpty()) return {};
    auto& db = m_db.connection();
    QList<MediaDeletedPair> deleted;
    SqliteTransaction tx(db);
    auto del = db.prepare(QStringLiteral(
        "DELETE FROM media_cache WHERE ns = ?1 AND sn = ?2 AND key = ?3 AND last_access = ?4"));
    for (const auto& r : wanted) {
        // The one prepared statement serves all rows and has to be reset before it takes new
        // values.
        del.reset();
        del.bindAll(ns, r.sn, r.key, r.lastAccess);
        del.run();
        if (db.changes() > 0) deleted.append({r.sn, r.key});
    }
    tx.commit();
    return deleted;
}

void MediaCacheIndex::mediaDeleteScope(const QString& ns, const QString& sn) {
    validator().checkScopeOf(ns, sn);
    m_db.connection().prepare(QStringLiteral("DELETE FROM media_cache WHERE ns = ?1 AND sn = ?2")).bindAll(ns, sn).run();
}

void MediaCacheIndex::mediaClearPartition(const QString& ns) {
    validator().checkPartition(ns);
    m_db.connection().prepare(QStringLiteral("DELETE FROM media_cache WHERE ns = ?1")).bind(1, ns).run();
}

// Works across all partitions and without the validator, so it can run before one is set. An empty
// sn is ignored.
void MediaCacheIndex::mediaDeleteAccount(const QString& sn) {
    if (sn.isEmpty()) return;
    m_db.connection().prepare(QStringLiteral("DELETE FROM media_cache WHERE sn = ?1")).bind(1, sn).run();
}

void MediaCacheIndex::mediaClearAll() { m_db.connection().exec("DELETE FROM media_cache"); }

// Touches only state 1 rows and compares strictly: a row created exactly at beforeMs stays.
int MediaCacheIndex::mediaDropExpiredMarks(const QString& ns, qint64 beforeMs) {
    validator().checkPartition(ns);
    auto& db = m_db.connection();
    db.prepare(QStringLiteral("DELETE FROM media_cache WHERE ns = ?1 AND state = 1 AND created_at < ?2"))
        .bindAll(ns, beforeMs)
        .run();
    return saturatedInt(db.changes());
}

// Deletes the rows of every partition not named in keep. The list ["a", "b", "a"] shrinks to two
// names and gives NOT IN (?1,?2).
int MediaCacheIndex::mediaDropUnregistered(const QStringList& keep) {
    validator().checkKeep(keep);
    QStringList names;
    for (const QString& n : keep)
        if (!names.contains(n)) names << n;
    if (names.isEmpty()) return 0;  // the check refuses an empty set; never delete everything
    auto& db = m_db.connection();
    auto st = db.prepare(QStringLiteral("DELETE FROM media_cache WHERE ns NOT IN (%1)")
                             .arg(mci::marks(1, static_cast<int>(names.size()))));
    for (int i = 0; i < names.size(); ++i) st.bind(i + 1, names[i]);
    st.run();
    return saturatedInt(db.changes());
}

}  // namespace zk
