/*
 * Connects the media cache to its two platform sides: rows go to the index over the SQLite
 * database, files go to the FileMediaStore. A row call converts between the cache's and the
 * index's row types and runs synchronously, mostly inside translated(), so partition errors arrive
 * as the cache's own types. A file call turns the partition name into a registered partition and
 * awaits the file store. No method here touches both a row and its file, so the caller has to keep
 * the two in step.
 */
#include "platform/media/media_cache_store.h"

#include "platform/db/sqlite_local_database.h"
#include "platform/files/file_system_error.h"
#include "platform/media/file_media_store.h"

namespace zk {

namespace media_cache_store_detail {

// Filled by position, so the order must match the field order of MediaCacheRow. Neighbouring
// fields of the same type could trade places without a compile error.
MediaCacheRow toCacheRow(const MediaIndexRow& r) {
    return MediaCacheRow{r.ns,    r.sn,    r.key,   r.grp,    r.item,      r.kind,
                         r.thumb, r.size,  r.state, r.origin, r.createdAt, r.lastAccess};
}

// The inverse of toCacheRow(), also by position. A field added to the row types has to be added to
// both functions, or it is lost on the way through.
MediaIndexRow toIndexRow(const MediaCacheRow& r) {
    return MediaIndexRow{r.ns,    r.sn,    r.key,   r.grp,    r.item,      r.kind,
                         r.thumb, r.size,  r.state, r.origin, r.createdAt, r.lastAccess};
}

// Translates the platform's partition errors into the cache's.
template <typename F>
auto translated(F&& fn) {
    // Only the two partition errors change type; any other exception passes through as it was. The
    // catch covers what fn throws before it returns, so it suits the synchronous index calls. A
    // coroutine's failure surfaces at co_await, outside this block.
    try {
        return fn();
    } catch (const MediaStateError& e) {
        throw MediaCacheStateError(e.message());
    } catch (const MediaArgumentError& e) {
        throw MediaCacheArgumentError(e.message());
    }
}

// Gives a MediaPart the cache's interface. The tasks returned are the part's own, and the part is
// destroyed with this wrapper, so keep the wrapper until a pending close, commit or discard has
// finished.
class PartFile : public MediaPartFile {
public:
    explicit PartFile(std::unique_ptr<MediaPart> part) : m_part(std::move(part)) {}
    void add(const QByteArray& bytes) override { m_part->add(bytes); }
    QCoro::Task<qint64> close() override { return m_part->close(); }
    QCoro::Task<qint64> commit() override { return m_part->commit(); }
    QCoro::Task<> discard() override { return m_part->discard(); }
    QCoro::Task<QByteArray> readAll() override { return m_part->readAll(); }
    qint64 queuedBytes() const override { return m_part->queuedBytes(); }
    QCoro::Task<> drained() override { return m_part->drained(); }
    bool hasError() const override { return m_part->hasError(); }

private:
    std::unique_ptr<MediaPart> m_part;
};

}  // namespace media_cache_store_detail

MediaCachePartition toCachePartition(const MediaPartition& p) {
    MediaCachePartition out{p.name,       p.scope == MediaScope::account, p.form == MediaForm::sealed,
                            p.defaultCap, p.minCap,                       p.capSteps,
                            std::nullopt};
    // Seconds become milliseconds, widened to 64 bits before the multiplication: 30 days are
    // 2592000 s and give 2592000000 ms, more than a 32-bit int holds. A partition without an age
    // keeps nullopt.
    if (p.maxAge) out.maxAgeMs = static_cast<qint64>(p.maxAge->count()) * 1000;
    return out;
}

MediaPartition toMediaPartition(const MediaCachePartition& p) {
    MediaPartition out{p.name,
                       p.accountScoped ? MediaScope::account : MediaScope::device,
                       p.sealed ? MediaForm::sealed : MediaForm::plain,
                       p.defaultCap,
                       p.minCap,
                       p.capSteps,
                       std::nullopt};
    // Integer division drops the rest: 604800000 ms give 604800 s, but 1500 ms give 1 s. Only
    // whole seconds survive the round trip.
    if (p.maxAgeMs) out.maxAge = std::chrono::seconds(*p.maxAgeMs / 1000);
    return out;
}

// A QObject can't be copied, so m_files refers to the caller's store. That store must outlive this
// object and any file task still running.
MediaCacheStore::MediaCacheStore(SqliteLocalDatabase& db, FileMediaStore& files)
    : m_db(db), m_files(files), m_index(db, std::make_shared<MediaPartitionValidator>()) {}

void MediaCacheStore::checkPartition(const MediaCachePartition& partition) const {
    // A maxAgeMs of 1500 turns into 1 s here and could then pass for a partition registered with 1
    // s. That is why the remainder is tested on the argument and not on p.
    const MediaPartition p = toMediaPartition(partition);
    // Seconds are the registry's grain: a finer age is not the registered partition.
    if (partition.maxAgeMs && *partition.maxAgeMs % 1000 != 0)
        throw MediaCacheStateError(QStringLiteral("media partition ") + partition.name + QStringLiteral(": not registered"));
    // The registry check reports by throwing the platform's errors. Translated, they reach the
    // caller in the same family as the error thrown above.
    media_cache_store_detail::translated([&] {
        p.check();
        return 0;
    });
}

QList<MediaCachePartition> MediaCacheStore::partitions() const {
    QList<MediaCachePartition> out;
    // Ages come from whole seconds times 1000, so a partition listed here passes the remainder
    // test in checkPartition().
    for (const auto& p : MediaPartitions::all()) out.append(toCachePartition(p));
    return out;
}

std::optional<MediaCacheRow> MediaCacheStore::rowGet(const QString& ns, const QString& sn, const QString& key) {
    const auto row = media_cache_store_detail::translated([&] { return m_index.mediaGet(ns, sn, key); });
    // A missing row is an ordinary result, not an error; it must be caught before the dereference
    // below.
    if (!row) return std::nullopt;
    return media_cache_store_detail::toCacheRow(*row);
}

void MediaCacheStore::rowPut(const MediaCacheRow& row) {
    media_cache_store_detail::translated([&] {
        m_index.mediaPut(media_cache_store_detail::toIndexRow(row));
        return 0;
    });
}

void MediaCacheStore::rowTouch(const QString& ns, const QString& sn, const QString& key, qint64 timeMs) {
    media_cache_store_detail::translated([&] {
        m_index.mediaTouch(ns, sn, key, timeMs);
        return 0;
    });
}

int MediaCacheStore::rowFillItem(const QString& ns, const QString& sn, const QString& key, const QString& item) {
    return media_cache_store_detail::translated([&] { return m_index.mediaFillItem(ns, sn, key, item); });
}

int MediaCacheStore::rowSetItem(const QString& ns, const QString& sn, const QString& key, const QString& oldItem,
                                const QString& newItem) {
    return media_cache_store_detail::translated([&] { return m_index.mediaSetItem(ns, sn, key, oldItem, newItem); });
}

QSet<QString> MediaCacheStore::rowKeys(const QString& ns, const QString& sn, std::optional<int> state) {
    return media_cache_store_detail::translated([&] { return m_index.mediaKeys(ns, sn, state); });
}

QList<MediaCacheRow> MediaCacheStore::rowLru(const QString& ns, int pageSize,
                                             const std::optional<MediaLruPosition>& after) {
    std::optional<MediaLruCursor> cursor;
    // The listing spans every sn of the partition, so a key alone would not name one row and the
    // position carries sn as well. The order here is key, lastAccess, sn. Without a position the
    // index receives an empty cursor.
    if (after) cursor = MediaLruCursor{after->key, after->lastAccess, after->sn};
    const auto rows = media_cache_store_detail::translated([&] { return m_index.mediaLru(ns, pageSize, cursor); });
    QList<MediaCacheRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.append(media_cache_store_detail::toCacheRow(r));
    return out;
}

qint64 MediaCacheStore::rowTotalSize(const QString& ns) {
    return media_cache_store_detail::translated([&] { return m_index.mediaTotalSize(ns); });
}

MediaCacheUsage MediaCacheStore::rowUsage(const QString& ns) {
    const MediaUsage u = media_cache_store_detail::translated([&] { return m_index.mediaUsage(ns); });
    return MediaCacheUsage{u.bytes, u.indexBytes, u.rows};
}

QStringList MediaCacheStore::rowDeleteKeys(const QString& ns, const QString& sn, const QStringList& keys) {
    return media_cache_store_detail::translated([&] { return m_index.mediaDeleteKeys(ns, sn, keys); });
}

QStringList MediaCacheStore::rowDeleteItem(const QString& ns, const QString& sn, const QString& grp,
                                           const QString& item) {
    return media_cache_store_detail::translated([&] { return m_index.mediaDeleteItem(ns, sn, grp, item); });
}

QStringList MediaCacheStore::rowDeleteGroup(const QString& ns, const QString& sn, const QString& grp,
                                            const std::function<bool(const QString&)>& where) {
    return media_cache_store_detail::translated([&] { return m_index.mediaDeleteGroup(ns, sn, grp, where); });
}

// Whole rows go in, but only sn and key come back, enough to address each file through
// deleteFile(). The pairs come from the index's answer and not from the argument, so don't assume
// that they match it in number or order.
QList<QPair<QString, QString>> MediaCacheStore::rowDeleteEntries(const QString& ns, const QList<MediaCacheRow>& rows) {
    QList<MediaIndexRow> in;
    in.reserve(rows.size());
    for (const auto& r : rows) in.append(media_cache_store_detail::toIndexRow(r));
    const auto deleted = media_cache_store_detail::translated([&] { return m_index.mediaDeleteEntries(ns, in); });
    QList<QPair<QString, QString>> out;
    for (const auto& d : deleted) out.append({d.sn, d.key});
    return out;
}

void MediaCacheStore::rowDeleteScope(const QString& ns, const QString& sn) {
    media_cache_store_detail::translated([&] {
        m_index.mediaDeleteScope(ns, sn);
        return 0;
    });
}

void MediaCacheStore::rowClearPartition(const QString& ns) {
    media_cache_store_detail::translated([&] {
        m_index.mediaClearPartition(ns);
        return 0;
    });
}

// This call and rowClearAll() name no partition and go to the index directly, so an exception from
// it arrives untranslated.
void MediaCacheStore::rowDeleteAccount(const QString& sn) { m_index.mediaDeleteAccount(sn); }
void MediaCacheStore::rowClearAll() { m_index.mediaClearAll(); }

int MediaCacheStore::rowDropExpiredMarks(const QString& ns, qint64 beforeMs) {
    return media_cache_store_detail::translated([&] { return m_index.mediaDropExpiredMarks(ns, beforeMs); });
}

int MediaCacheStore::rowDropUnregistered(const QStringList& keep) {
    return media_cache_store_detail::translated([&] { return m_index.mediaDropUnregistered(keep); });
}

// The key-value calls use the same database object as the index and pass its exceptions on
// unchanged.
std::optional<Json> MediaCacheStore::kvGet(const QString& key) { return m_db.get(key); }
void MediaCacheStore::kvInsert(const QString& key, const Json& map) { m_db.insert(key, map); }
void MediaCacheStore::kvRemove(const QString& key) { m_db.remove(key); }

// The optional is filled whenever the task succeeds, since the file store yields a plain string; a
// failure arrives as an exception, not as nullopt.
QCoro::Task<std::optional<QString>> MediaCacheStore::keyId() { co_return co_await m_files.keyId(); }

// The arguments are taken by value because a coroutine's frame keeps its own copies across
// suspension, where references could dangle. The partition lookup runs inside the coroutine too,
// so an exception from it is rethrown when the task is awaited, in the platform's type. The other
// file calls with a partition name work the same way.
QCoro::Task<qint64> MediaCacheStore::write(QString ns, QString key, QByteArray bytes, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.write(p, key, bytes, sn);
}

QCoro::Task<std::optional<QByteArray>> MediaCacheStore::read(QString ns, QString key, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.read(p, key, sn);
}

QCoro::Task<std::unique_ptr<QIODevice>> MediaCacheStore::openRead(QString ns, QString key, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.openRead(p, key, sn);
}

QCoro::Task<std::optional<qint64>> MediaCacheStore::length(QString ns, QString key, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.length(p, key, sn);
}

QCoro::Task<std::unique_ptr<MediaPartFile>> MediaCacheStore::openPart(QString ns, QString key, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    std::unique_ptr<MediaPart> part = co_await m_files.openPart(p, key, sn);
    // Ownership moves into the adapter, so the caller holds the part through MediaPartFile alone.
    co_return std::make_unique<media_cache_store_detail::PartFile>(std::move(part));
}

QCoro::Task<bool> MediaCacheStore::deleteFile(QString ns, QString key, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.remove(p, key, sn);
}

QCoro::Task<QSet<QString>> MediaCacheStore::listFileNames(QString ns, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.listFileNames(p, sn);
}

// The wait happens once, for the naming key; the function returned is synchronous. Many keys, such
// as those from rowKeys(), can then be turned into names and compared with listFileNames() without
// a task for each.
QCoro::Task<std::function<QString(const QString&)>> MediaCacheStore::fileNamer(QString ns) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.fileNamer(p);
}

// Takes the name on disk, where deleteFile() takes the key. Names are keyed hashes and can't be
// turned back into keys, so a file found only by listing has to be removed this way.
QCoro::Task<bool> MediaCacheStore::deleteFileName(QString ns, QString fileName, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.deleteFileName(p, fileName, sn);
}

QCoro::Task<int> MediaCacheStore::sweepParts(QString ns, QString sn, qint64 nowMs) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_return co_await m_files.sweepParts(p, sn, nowMs);
}

QCoro::Task<int> MediaCacheStore::sweepOldLayouts() { co_return co_await m_files.sweepOldLayouts(); }

// Covers the files only; rowDropUnregistered() is the counterpart for the rows. Give both the same
// list, or one side keeps what the other dropped.
QCoro::Task<int> MediaCacheStore::deleteUnregisteredPartitions(QStringList keep) {
    co_return co_await m_files.deleteUnregisteredPartitions(keep);
}

QCoro::Task<> MediaCacheStore::deleteScope(QString ns, QString sn) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_await m_files.deleteScope(p, sn);
}

QCoro::Task<> MediaCacheStore::deletePartition(QString ns) {
    const MediaPartition p = mediaPartitionOf(ns);
    co_await m_files.deletePartition(p);
}

// Needs no partition lookup, as the call spans partitions. The account's rows stay until
// rowDeleteAccount() is called.
QCoro::Task<> MediaCacheStore::deleteAccount(QString sn) { co_await m_files.deleteAccount(sn); }
QCoro::Task<> MediaCacheStore::deleteAll() { co_await m_files.deleteAll(); }

// An exception_ptr can't be inspected directly, so the error is rethrown and caught by type. A
// FileSystemError with error number 28 gives 28; a null pointer or another kind of exception gives
// nullopt.
std::optional<int> MediaCacheStore::osErrorOf(std::exception_ptr error) const {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const FileSystemError& e) {
        // Zero, a negative number or a missing OS error counts as no code and falls through to the
        // nullopt at the end.
        if (e.osError() && e.osError()->errorNumber > 0) return e.osError()->errorNumber;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace zk
