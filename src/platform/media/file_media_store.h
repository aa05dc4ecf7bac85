// The media file store: one file per cached entry under "media_cache/v1",
// named with HMAC-SHA256 under a per-installation naming key kept in its own
// owner-only key file. Entries reach their final name through a part file that
// is written in 1 MiB chunks, synced, verified and renamed.
#pragma once

#include "core/async_util.h"
#include "platform/media/media_partition.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FileMediaStore;

inline constexpr qint64 kMediaChunk = 1048576;
inline constexpr qint64 kMediaHighWater = 8388608;  // producers pause above this

// The head of a blob sealed by the app's crypto: version 0x00 0x01, cipher 1 or 2.
bool mediaLooksSealed(const QByteArray& head, qint64 total);

QString mediaFileName(const QByteArray& key, const QString& partition, const QString& cacheKey);
QString mediaBucketOf(const QString& fileName);
QString mediaAccountDirName(const QByteArray& key, const QString& sn);
QString mediaKeyId(const QByteArray& key);
// The whole name "[0-9a-f]{32}.bin" as a pattern.
const QString& mediaFileNamePattern();

// A part file of one entry: add bytes, close, then commit or discard.
class MediaPart : public QObject {
    Q_OBJECT
public:
    MediaPart(FileMediaStore* store, bool sealed, QString partPath, QString finalPath, int fd);
    ~MediaPart() override;

    void add(const QByteArray& bytes);
    QCoro::Task<qint64> close();
    QCoro::Task<qint64> commit();
    QCoro::Task<> discard();
    QCoro::Task<QByteArray> readAll();
    bool hasError() const { return static_cast<bool>(m_error); }
    qint64 queuedBytes() const { return m_queuedBytes; }
    // Completes when every write queued so far has finished.
    QCoro::Task<> drained();

    const QString& partPath() const { return m_partPath; }

Q_SIGNALS:
    void writesDrained();

private:
    void queueChunk(QByteArray chunk);
    QCoro::Task<> pump();
    QCoro::Task<> closeQuietly();

    QPointer<FileMediaStore> m_store;
    bool m_sealed;
    QString m_partPath;
    QString m_finalPath;
    int m_fd;
    QList<QByteArray> m_queue;
    bool m_pumping = false;
    std::exception_ptr m_error;
    qint64 m_total = 0;
    qint64 m_queuedBytes = 0;
    QByteArray m_head;
    bool m_closing = false;
    bool m_closed = false;
    bool m_finished = false;
    QByteArray m_buffer;
};

struct MediaStoreSettings {
    std::function<QString()> appDir;                     // application support directory, no trailing "/"
    std::function<void(const QString&)> excludeFromBackup;  // none: no call
    bool writeCacheTag = false;
};

class FileMediaStore : public QObject {
    Q_OBJECT
public:
    explicit FileMediaStore(MediaStoreSettings settings, QObject* parent = nullptr);

    QString baseDir() const;
    QString rootDir() const;
    QString keyPath() const;

    QCoro::Task<std::optional<QByteArray>> read(MediaPartition partition, QString key, QString sn = {});
    QCoro::Task<std::unique_ptr<QIODevice>> openRead(MediaPartition partition, QString key, QString sn = {});
    QCoro::Task<std::optional<qint64>> length(MediaPartition partition, QString key, QString sn = {});
    QCoro::Task<bool> remove(MediaPartition partition, QString key, QString sn = {});
    QCoro::Task<QString> keyId();

    QCoro::Task<qint64> write(MediaPartition partition, QString key, QByteArray bytes, QString sn = {});
    QCoro::Task<std::unique_ptr<MediaPart>> openPart(MediaPartition partition, QString key, QString sn = {});
    QCoro::Task<QSet<QString>> listFileNames(MediaPartition partition, QString sn = {});
    QCoro::Task<std::function<QString(const QString&)>> fileNamer(MediaPartition partition);
    QCoro::Task<bool> deleteFileName(MediaPartition partition, QString fileName, QString sn = {});
    QCoro::Task<int> sweepParts(MediaPartition partition, QString sn = {}, qint64 nowMs = -1);
    QCoro::Task<int> sweepOldLayouts();
    QCoro::Task<int> deleteUnregisteredPartitions(QStringList keep);
    QCoro::Task<> deleteScope(MediaPartition partition, QString sn);
    QCoro::Task<> deletePartition(MediaPartition partition);
    QCoro::Task<> deleteAccount(QString sn);
    QCoro::Task<> deleteAll();

    // Removes a file: true when gone (or never there), false when refused.
    static bool rmFile(const QString& path);

private:
    friend class MediaPart;
    struct EntryPath {
        QString scopeDir;
        QString fileName;
        QString path;
    };
    QCoro::Task<EntryPath> binPath(MediaPartition partition, QString key, QString sn);
    QString scopeDirFor(const MediaPartition& partition, const QString& sn, const QByteArray& k) const;
    QCoro::Task<QByteArray> namingKey();
    QCoro::Task<QByteArray> loadKey();
    bool createKeyFile(const QByteArray& bytes);
    void ensureDir(const QString& path);
    void ensureBase();
    QString ensureBucket(const QString& scopeDir, const QString& fileName);
    void forgetDirs(const QString& path);
    void wipeCache();
    void rmDir(const QString& path);
    void renamePart(const QString& from, const QString& to);
    QCoro::Task<std::unique_ptr<MediaPart>> openPartAt(EntryPath entry, bool sealed);

    MediaStoreSettings m_settings;
    bool m_baseReady = false;
    QSet<QString> m_ensuredDirs;
    bool m_keyLoading = false;
    std::optional<QByteArray> m_keyLoadResult;
    std::exception_ptr m_keyLoadError;
    FlightSignal m_keyLoaded;
};

// The store of this installation, under the application support directory.
std::unique_ptr<FileMediaStore> createMediaStore(std::function<void(const QString&)> excludeFromBackup = {});
}  // namespace zk
