// What the scoped media cache needs from the platform: the partition registry,
// the entry table of the local database, its key-value rows and the media file
// store. Declared here so the cache stays below the platform floor; start-up
// installs the platform's implementation (MediaCaches::install).
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// A caller broke a rule of the cache (bad key, scope, ticket or cap).
class MediaCacheArgumentError : public std::invalid_argument {
public:
    explicit MediaCacheArgumentError(const QString& message)
        : std::invalid_argument(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A partition that is inconsistent or not the registered one.
class MediaCacheStateError : public std::logic_error {
public:
    explicit MediaCacheStateError(const QString& message)
        : std::logic_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The settings of one partition as the cache sees them.
struct MediaCachePartition {
    QString name;
    bool accountScoped = false;
    bool sealed = false;
    qint64 defaultCap = 0;
    qint64 minCap = 0;
    QList<qint64> capSteps;
    std::optional<qint64> maxAgeMs;

    bool operator==(const MediaCachePartition&) const = default;
    QString capKey() const { return QStringLiteral("media.") + name + QStringLiteral(".cap_bytes"); }
};

// One row of the entry table.
struct MediaCacheRow {
    QString ns;
    QString sn;
    QString key;
    QString grp;
    QString item;
    qint64 kind = 0;
    bool thumb = false;
    qint64 size = 0;
    qint64 state = 0;  // 0 stored, 1 gone mark
    qint64 origin = 0;
    qint64 createdAt = 0;
    qint64 lastAccess = 0;
    bool operator==(const MediaCacheRow&) const = default;
};

struct MediaCacheUsage {
    qint64 bytes = 0;
    qint64 indexBytes = 0;
    qint64 rows = 0;
    bool operator==(const MediaCacheUsage&) const = default;
};

struct MediaLruPosition {
    qint64 lastAccess = 0;
    QString sn;
    QString key;
};

// A part file of one entry: bytes are added, the part closed, then committed
// into place or discarded.
class MediaPartFile {
public:
    virtual ~MediaPartFile() = default;
    virtual void add(const QByteArray& bytes) = 0;
    virtual QCoro::Task<qint64> close() = 0;
    virtual QCoro::Task<qint64> commit() = 0;
    virtual QCoro::Task<> discard() = 0;
    virtual QCoro::Task<QByteArray> readAll() = 0;
    // Bytes added but not yet written, for producers that pause above a mark.
    virtual qint64 queuedBytes() const { return 0; }
    virtual QCoro::Task<> drained() { co_return; }
    // Whether a queued write has failed.
    virtual bool hasError() const { return false; }
};

class MediaStorePort {
public:
    virtual ~MediaStorePort() = default;

    // --- partitions ---
    // Throws MediaCacheStateError ("media partition " + name + ": " + problem).
    virtual void checkPartition(const MediaCachePartition& partition) const = 0;
    // The registered partitions, in table order.
    virtual QList<MediaCachePartition> partitions() const = 0;

    // --- entry table (synchronous; failures are thrown) ---
    virtual std::optional<MediaCacheRow> rowGet(const QString& ns, const QString& sn, const QString& key) = 0;
    virtual void rowPut(const MediaCacheRow& row) = 0;
    virtual void rowTouch(const QString& ns, const QString& sn, const QString& key, qint64 timeMs) = 0;
    virtual int rowFillItem(const QString& ns, const QString& sn, const QString& key, const QString& item) = 0;
    virtual int rowSetItem(const QString& ns, const QString& sn, const QString& key, const QString& oldItem,
                           const QString& newItem) = 0;
    virtual QSet<QString> rowKeys(const QString& ns, const QString& sn, std::optional<int> state) = 0;
    virtual QList<MediaCacheRow> rowLru(const QString& ns, int pageSize,
                                        const std::optional<MediaLruPosition>& after) = 0;
    virtual qint64 rowTotalSize(const QString& ns) = 0;
    virtual MediaCacheUsage rowUsage(const QString& ns) = 0;
    virtual QStringList rowDeleteKeys(const QString& ns, const QString& sn, const QStringList& keys) = 0;
    virtual QStringList rowDeleteItem(const QString& ns, const QString& sn, const QString& grp,
                                      const QString& item) = 0;
    virtual QStringList rowDeleteGroup(const QString& ns, const QString& sn, const QString& grp,
                                       const std::function<bool(const QString&)>& where) = 0;
    // Deletes each row only while its last_access is still the given one; gives (sn, key) of the deleted.
    virtual QList<QPair<QString, QString>> rowDeleteEntries(const QString& ns, const QList<MediaCacheRow>& rows) = 0;
    virtual void rowDeleteScope(const QString& ns, const QString& sn) = 0;
    virtual void rowClearPartition(const QString& ns) = 0;
    virtual void rowDeleteAccount(const QString& sn) = 0;
    virtual void rowClearAll() = 0;
    virtual int rowDropExpiredMarks(const QString& ns, qint64 beforeMs) = 0;
    virtual int rowDropUnregistered(const QStringList& keep) = 0;

    // --- key-value rows of the local database ---
    virtual std::optional<Json> kvGet(const QString& key) = 0;
    virtual void kvInsert(const QString& key, const Json& map) = 0;
    virtual void kvRemove(const QString& key) = 0;

    // --- file store ---
    // The naming key's id, or none when the store has no naming key.
    virtual QCoro::Task<std::optional<QString>> keyId() = 0;
    virtual QCoro::Task<qint64> write(QString ns, QString key, QByteArray bytes, QString sn) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> read(QString ns, QString key, QString sn) = 0;
    virtual QCoro::Task<std::unique_ptr<QIODevice>> openRead(QString ns, QString key, QString sn) = 0;
    virtual QCoro::Task<std::optional<qint64>> length(QString ns, QString key, QString sn) = 0;
    virtual QCoro::Task<std::unique_ptr<MediaPartFile>> openPart(QString ns, QString key, QString sn) = 0;
    virtual QCoro::Task<bool> deleteFile(QString ns, QString key, QString sn) = 0;
    virtual QCoro::Task<QSet<QString>> listFileNames(QString ns, QString sn) = 0;
    // Key to file name under the naming key; none without a naming key.
    virtual QCoro::Task<std::function<QString(const QString&)>> fileNamer(QString ns) = 0;
    virtual QCoro::Task<bool> deleteFileName(QString ns, QString fileName, QString sn) = 0;
    virtual QCoro::Task<int> sweepParts(QString ns, QString sn, qint64 nowMs) = 0;
    virtual QCoro::Task<int> sweepOldLayouts() = 0;
    virtual QCoro::Task<int> deleteUnregisteredPartitions(QStringList keep) = 0;
    virtual QCoro::Task<> deleteScope(QString ns, QString sn) = 0;
    virtual QCoro::Task<> deletePartition(QString ns) = 0;
    virtual QCoro::Task<> deleteAccount(QString sn) = 0;
    virtual QCoro::Task<> deleteAll() = 0;

    // The operating-system error number an error carries, or none.
    virtual std::optional<int> osErrorOf(std::exception_ptr error) const = 0;
};

}  // namespace zk
