// The app's short-lived files ("voice_", "imv_", "ocr_", "imshare_", "vtx_"):
// they live in a per-user 0700 directory under the system's temporary
// directory, which is created exclusively and never through a symbolic link.
// This class owns the naming contract and the clean-up: releasing one entry
// (with a retry queue for deletions that failed), sweeping stale entries and
// measuring them.
#pragma once

#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zk {

class AppTempFiles : public QObject {
    Q_OBJECT
public:
    // The prefixes of the app's entries, in order, and those of video files
    // that may still be in use by a player or a transcoder.
    static const QStringList& prefixes();
    static const QStringList& videoPrefixes();
    static constexpr qint64 kStaleVideoMs = 3600 * 1000;

    // base: where the per-user directory goes; empty means the system's
    // temporary directory.
    explicit AppTempFiles(QString base = {}, QObject* parent = nullptr);
    ~AppTempFiles() override;

    // Path of the per-user directory ("<base>/zemko-<uid>"), not checked.
    QString tempDirPath() const;
    // Creates the directory when missing (mkdir 0700, no link followed) and
    // verifies it: a directory of ours, mode 0700. Throws FileSystemError.
    QString ensureTempDir() const;
    // A fresh path in the directory: prefix + ms + "_" + random hex + suffix.
    // The directory is ensured; the file is not created.
    QString newTempPath(const QString& prefix, const QString& suffix = {}) const;

    // True when the entry exists and was modified more than an hour ago.
    static bool isStaleVideoTemp(const QFileInfo& entry);
    static bool isAppTempName(const QString& name);

    // Whether path names an app entry directly inside the directory.
    bool isReleasableAppTemp(const QString& path) const;
    // Deletes an app entry (a directory with its contents); a failed deletion
    // is queued and retried later. Other paths are refused and left alone.
    QCoro::Task<> releaseAppTemp(QString path);
    // Retries the queued deletions, except skip.
    QCoro::Task<> retryPendingAppTempDeletes(QString skip = {});
    // Deletes every app entry except video files that are not stale; never fails.
    QCoro::Task<> clearTempDir();
    // Bytes of the app's entries (directories with all their files); 0 on error.
    QCoro::Task<qint64> tempDirBytes();

    QStringList pendingDeletes() const { return m_pending; }
    bool watching() const { return m_watching; }

    // Life-cycle events while deletions are pending: resume and detach retry
    // without waiting; quit retries to the end.
    void handleAppResumed();
    void handleAppDetached();
    void handleAboutToQuit();

private:
    bool tryDeleteTemp(const QString& path) const;
    void watchLifecycle();
    void stopWatching();

    QString m_base;
    QStringList m_pending;
    bool m_watching = false;
    QList<QMetaObject::Connection> m_lifecycle;
};

}  // namespace zk
