// The platform side of the scoped media cache: the registered partitions, the
// media_cache table and the key-value rows of the local database, and the
// media file store, behind the cache's MediaStorePort.
#pragma once

#include "core/media_cache/media_store_port.h"
#include "platform/db/media_cache_index.h"
#include "platform/media/media_partition.h"

#include <memory>

namespace zk {

// Forward declarations are enough here because the class holds only references to these two types;
// code that calls through files() needs the full definition of FileMediaStore.
class FileMediaStore;
class SqliteLocalDatabase;

MediaCachePartition toCachePartition(const MediaPartition& partition);
// MediaPartition::check() compares every field with the registered entry, so a conversion that
// drops a cap step or the maximum age yields a partition that check() rejects as not registered.
MediaPartition toMediaPartition(const MediaCachePartition& partition);

// The row and key-value methods are plain calls that finish before they return, while the file
// methods return QCoro tasks that must be awaited. The reference members tie one store to one
// database and one file store for its whole life, and they rule out assignment.
class MediaCacheStore : public MediaStorePort {
public:
    // Both must outlive the port.
    MediaCacheStore(SqliteLocalDatabase& db, FileMediaStore& files);

    void checkPartition(const MediaCachePartition& partition) const override;
    QList<MediaCachePartition> partitions() const override;

    // For the partition table's scope checks, sn is non-empty for an account partition such as
    // "avatar" and empty for a device partition such as "news".
    std::optional<MediaCacheRow> rowGet(const QString& ns, const QString& sn, const QString& key) override;
    void rowPut(const MediaCacheRow& row) override;
    // The caller passes the time in milliseconds, as it does for rowDropExpiredMarks and
    // sweepParts.
    void rowTouch(const QString& ns, const QString& sn, const QString& key, qint64 timeMs) override;
    int rowFillItem(const QString& ns, const QString& sn, const QString& key, const QString& item) override;
    int rowSetItem(const QString& ns, const QString& sn, const QString& key, const QString& oldItem,
                   const QString& newItem) override;
    QSet<QString> rowKeys(const QString& ns, const QString& sn, std::optional<int> state) override;
    QList<MediaCacheRow> rowLru(const QString& ns, int pageSize, const std::optional<MediaLruPosition>& after) override;
    qint64 rowTotalSize(const QString& ns) override;
    MediaCacheUsage rowUsage(const QString& ns) override;
    QStringList rowDeleteKeys(const QString& ns, const QString& sn, const QStringList& keys) override;
    QStringList rowDeleteItem(const QString& ns, const QString& sn, const QString& grp, const QString& item) override;
    QStringList rowDeleteGroup(const QString& ns, const QString& sn, const QString& grp,
                               const std::function<bool(const QString&)>& where) override;
    QList<QPair<QString, QString>> rowDeleteEntries(const QString& ns, const QList<MediaCacheRow>& rows) override;
    void rowDeleteScope(const QString& ns, const QString& sn) override;
    void rowClearPartition(const QString& ns) override;
    void rowDeleteAccount(const QString& sn) override;
    void rowClearAll() override;
    int rowDropExpiredMarks(const QString& ns, qint64 beforeMs) override;
    int rowDropUnregistered(const QStringList& keep) override;

    std::optional<Json> kvGet(const QString& key) override;
    void kvInsert(const QString& key, const Json& map) override;
    void kvRemove(const QString& key) override;

    QCoro::Task<std::optional<QString>> keyId() override;
    // The file methods take their strings and bytes by value so that the coroutine frame owns
    // copies; a reference could dangle once the task suspends and the caller's temporaries are
    // gone.
    QCoro::Task<qint64> write(QString ns, QString key, QByteArray bytes, QString sn) override;
    // The optional keeps a missing result apart from an empty byte array, so test the optional and
    // not the size.
    QCoro::Task<std::optional<QByteArray>> read(QString ns, QString key, QString sn) override;
    // The caller owns the returned device.
    QCoro::Task<std::unique_ptr<QIODevice>> openRead(QString ns, QString key, QString sn) override;
    QCoro::Task<std::optional<qint64>> length(QString ns, QString key, QString sn) override;
    QCoro::Task<std::unique_ptr<MediaPartFile>> openPart(QString ns, QString key, QString sn) override;
    QCoro::Task<bool> deleteFile(QString ns, QString key, QString sn) override;
    QCoro::Task<QSet<QString>> listFileNames(QString ns, QString sn) override;
    // One await yields a plain function, so a caller can then name many keys without suspending
    // for each.
    QCoro::Task<std::function<QString(const QString&)>> fileNamer(QString ns) override;
    QCoro::Task<bool> deleteFileName(QString ns, QString fileName, QString sn) override;
    QCoro::Task<int> sweepParts(QString ns, QString sn, qint64 nowMs) override;
    QCoro::Task<int> sweepOldLayouts() override;
    QCoro::Task<int> deleteUnregisteredPartitions(QStringList keep) override;
    QCoro::Task<> deleteScope(QString ns, QString sn) override;
    QCoro::Task<> deletePartition(QString ns) override;
    QCoro::Task<> deleteAccount(QString sn) override;
    QCoro::Task<> deleteAll() override;

    // An exception_ptr lets the caller hand over an error it caught without knowing the platform's
    // exception types.
    std::optional<int> osErrorOf(std::exception_ptr error) const override;

    MediaCacheIndex& index() { return m_index; }
    // Returns the object passed to the constructor, whereas index() returns a member that dies
    // with this store.
    FileMediaStore& files() { return m_files; }

private:
    // Members are initialised in declaration order, so both references are already bound when
    // m_index is constructed.
    SqliteLocalDatabase& m_db;
    FileMediaStore& m_files;
    MediaCacheIndex m_index;
};

}  // namespace zk
