/*
 * Hands bytes to the host's share sheet, or saves them where there is none, and clears old
 * temporary entries. shareBytes cleans the name and chooses between share and save, both of which
 * end in a toast while the object lives. share first sweeps old directories, writes the bytes into
 * a new one and keeps it for kShareKeepMs after success. The coroutines hold QPointers and test
 * them after suspending, because the object or AppTempFiles may be destroyed in between.
 */
#include "services/chat/im/im_media_share.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "platform/files/app_temp_files.h"
#include "platform/files/file_stream_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// Lambdas held in coroutine frames trip a GCC 12 false positive.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace zk {

namespace im_media_share_detail {

const QString kVideoPrefix = QStringLiteral("imv_");
const QString kSharePrefix = QStringLiteral("imshare_");

// The entries of the app's directory that match, links left out.
QFileInfoList entriesOf(const QString& dir, const QString& prefix, bool dirs) {
    QDir d(dir);
    if (!d.exists()) return {};
    QFileInfoList out;
    const QFileInfoList all =
        d.entryInfoList((dirs ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& fi : all) {
        // Skipping links means a sweep does not act on whatever a matching link points to.
        if (fi.isSymLink() || !fi.fileName().startsWith(prefix)) continue;
        if (dirs ? !fi.isDir() : !fi.isFile()) continue;
        out << fi;
    }
    return out;
}

}  // namespace im_media_share_detail

namespace msd = im_media_share_detail;

QCoro::Task<> sweepVideoTemp(QPointer<AppTempFiles> temp) {
    if (!temp) co_return;
    try {
        const QFileInfoList files = msd::entriesOf(temp->tempDirPath(), msd::kVideoPrefix, false);
        for (const QFileInfo& fi : files) {
            // The previous release suspended this coroutine, so the pointer has to be tested again
            // before each use. An exception ends the sweep quietly and leaves the remaining files
            // for a later one.
            if (!temp) co_return;
            if (AppTempFiles::isStaleVideoTemp(fi)) co_await temp->releaseAppTemp(fi.absoluteFilePath());
        }
    } catch (...) {
    }
}

QCoro::Task<> sweepShareTemp(QPointer<AppTempFiles> temp, qint64 olderThanMs, QDateTime now) {
    if (!temp) co_return;
    try {
        if (!now.isValid()) now = QDateTime::currentDateTime();
        const QFileInfoList dirs = msd::entriesOf(temp->tempDirPath(), msd::kSharePrefix, true);
        for (const QFileInfo& fi : dirs) {
            if (!temp) co_return;
            // With a limit of 600000, a directory modified nine minutes ago (540000 ms) stays and
            // one of ten minutes goes. A modification time in the future gives a negative age and
            // stays as well. A limit of 0 skips the test and removes all matches.
            if (olderThanMs > 0 && fi.lastModified().msecsTo(now) < olderThanMs) continue;
            co_await temp->releaseAppTemp(fi.absoluteFilePath());
        }
    } catch (...) {
    }
}

ImMediaShare::ImMediaShare(ImMediaShareDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

ImMediaShare::~ImMediaShare() = default;

QString ImMediaShare::buttonLabel(const QString& shareText) const {
    // Uses the same test as shareBytes, so the label matches what the button will do.
    return canShareFiles() ? shareText : zk::tr(QStringLiteral("msg_save"));
}

QCoro::Task<> ImMediaShare::shareBytes(QByteArray bytes, QString mime, QString name) {
    // Has to happen before the branch, since share uses the name as the last part of a file path.
    name = sanitizeSaveName(name);
    if (canShareFiles()) {
        co_await share(std::move(bytes), std::move(mime), std::move(name));
    } else {
        co_await save(std::move(bytes), std::move(name));
    }
}

QCoro::Task<> ImMediaShare::share(QByteArray bytes, QString mime, QString name) {
    QPointer<ImMediaShare> self(this);
    QPointer<AppTempFiles> temp = m_deps.temp;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch((m_deps.clock ? m_deps.clock : &Clock::system())->nowMs());
    co_await sweepShareTemp(temp, kShareKeepMs, now);
    if (!self) co_return;
    QString dir;
    bool ok = false;
    try {
        if (temp) {
            // A fresh, unique directory inside the app's own directory.
            QTemporaryDir made(temp->ensureTempDir() + QStringLiteral("/imshare_XXXXXX"));
            if (made.isValid()) {
                // Without this the directory would be deleted when made leaves its scope, while
                // the receiving application may still be reading the file.
                made.setAutoRemove(false);
                dir = made.path();
                QFile file(dir + QLatin1Char('/') + name);
                // A short write counts as a failure, so a truncated file is not offered for
                // sharing.
                ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
                file.close();
                if (ok) ok = co_await m_deps.shareFile(file.fileName(), mime, name);
            }
        }
    } catch (...) {
        ok = false;
    }
    // If the object has gone, no timer is set and the directory waits for a later sweepShareTemp.
    if (!self) co_return;
    if (!ok) {
        // C++ does not allow co_await inside a catch handler, so the handler only records the
        // failure and the directory is released here. dir is empty when no directory was made.
        if (!dir.isEmpty() && temp) co_await temp->releaseAppTemp(dir);
        if (self) toast(zk::tr(QStringLiteral("chat_save_failed")), true);
        co_return;
    }
    // The receiving application may still read the file for a while.
    m_keeps.push_back(m_deps.oneShot(kShareKeepMs, [temp, dir] {
        // The lambda captures temp and dir instead of this, and tests temp because it may be gone
        // when the timer fires.
        if (temp) runDetached(temp->releaseAppTemp(dir), QStringLiteral("ImMediaShare::keep"));
    }));
}

QCoro::Task<> ImMediaShare::save(QByteArray bytes, QString name) {
    QPointer<ImMediaShare> self(this);
    QString path;
    bool ok = false;
    try {
        if (m_deps.saveFile) {
            path = co_await m_deps.saveFile(std::move(bytes), name);
            ok = true;
        }
    } catch (...) {
        ok = false;
    }
    if (!self) co_return;
    if (!ok) {
        toast(zk::tr(QStringLiteral("msg_save_failed")), true);
    } else if (path.isEmpty()) {
        // An empty path is a success whose location the host did not give, so the toast names
        // none.
        toast(zk::tr(QStringLiteral("msg_saved")), false);
    } else {
        toast(zk::tr(QStringLiteral("msg_saved_at"), {{QStringLiteral("path"), path}}), false);
    }
}

void ImMediaShare::toast(const QString& text, bool failed) const {
    if (m_deps.toast) m_deps.toast(text, failed);
}

}  // namespace zk
