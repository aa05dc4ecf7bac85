#include "platform/files/app_temp_files.h"

#include "platform/files/file_system_error.h"
#include "platform/files/off_main_io.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QtDebug>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// Lambdas held in coroutine frames trip a GCC 12 false positive.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace zk {

namespace app_temp_files_detail {

// The last non-empty component of a path; "" when there is none.
QString nameOf(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.back();
}

bool lexists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Deletes an entry without following a link: a link goes itself, a directory
// with everything in it. The answer is whether the path is gone.
bool tryDeleteTemp(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(native.constData());
    errno = 0;
    if (::lstat(native.constData(), &st) == 0) return false;
    return errno == ENOENT;
}

void sweep(const QString& dir) {
    QDir d(dir);
    if (!d.exists()) return;
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& fi : entries) {
        if (fi.isSymLink()) continue;
        const QString name = fi.fileName();
        if (!AppTempFiles::isAppTempName(name)) continue;
        bool video = false;
        for (const QString& p : AppTempFiles::videoPrefixes()) video = video || name.startsWith(p);
        if (video && !AppTempFiles::isStaleVideoTemp(fi)) continue;
        if (fi.isDir())
            QDir(fi.filePath()).removeRecursively();
        else
            QFile::remove(fi.filePath());
    }
}

qint64 measure(const QString& dir) {
    QDir d(dir);
    if (!d.exists()) return 0;
    qint64 total = 0;
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& fi : entries) {
        if (!AppTempFiles::isAppTempName(fi.fileName()) || fi.isSymLink()) continue;
        if (fi.isFile()) {
            total += fi.size();
        } else if (fi.isDir()) {
            QDirIterator it(fi.filePath(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                total += it.fileInfo().size();
            }
        }
    }
    return total;
}

}  // namespace app_temp_files_detail

namespace atf = app_temp_files_detail;

const QStringList& AppTempFiles::prefixes() {
    static const QStringList p{QStringLiteral("voice_"), QStringLiteral("imv_"), QStringLiteral("ocr_"),
                               QStringLiteral("imshare_"), QStringLiteral("vtx_")};
    return p;
}

const QStringList& AppTempFiles::videoPrefixes() {
    static const QStringList p{QStringLiteral("imv_"), QStringLiteral("vtx_")};
    return p;
}

AppTempFiles::AppTempFiles(QString base, QObject* parent)
    : QObject(parent), m_base(base.isEmpty() ? QDir::tempPath() : std::move(base)) {}

AppTempFiles::~AppTempFiles() { stopWatching(); }

QString AppTempFiles::tempDirPath() const {
    return QDir::cleanPath(m_base) + QStringLiteral("/zemko-%1").arg(::getuid());
}

QString AppTempFiles::ensureTempDir() const {
    const QString dir = tempDirPath();
    const QByteArray native = QFile::encodeName(dir);
    errno = 0;
    // mkdir never follows a link at its last component: a planted link gives EEXIST.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw FileSystemError(QStringLiteral("创建临时目录失败"), dir, FailedCall{QStringLiteral("mkdir"), errno});
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        throw FileSystemError(QStringLiteral("创建临时目录失败"), dir, FailedCall{QStringLiteral("stat"), errno});
    if (!S_ISDIR(st.st_mode)) throw FileSystemError(QStringLiteral("临时目录不是目录"), dir);
    if (st.st_uid != ::getuid()) throw FileSystemError(QStringLiteral("临时目录不属于当前用户"), dir);
    if ((st.st_mode & 0777) != 0700) {
        if (::chmod(native.constData(), 0700) != 0)
            throw FileSystemError(QStringLiteral("chmod 700 失败"), dir, FailedCall{QStringLiteral("chmod"), errno});
        if (::lstat(native.constData(), &st) != 0 || (st.st_mode & 0777) != 0700)
            throw FileSystemError(QStringLiteral("目录权限不是 0700"), dir);
    }
    return dir;
}

QString AppTempFiles::newTempPath(const QString& prefix, const QString& suffix) const {
    const QString dir = ensureTempDir();
    return dir + QLatin1Char('/') + prefix + QString::number(QDateTime::currentMSecsSinceEpoch()) +
           QLatin1Char('_') + QString::number(QRandomGenerator::system()->generate64(), 16) + suffix;
}

bool AppTempFiles::isStaleVideoTemp(const QFileInfo& entry) {
    QFileInfo fi(entry);
    fi.refresh();
    if (!fi.exists()) return false;
    const QDateTime modified = fi.lastModified();
    if (!modified.isValid()) return false;
    return QDateTime::currentMSecsSinceEpoch() - modified.toMSecsSinceEpoch() > kStaleVideoMs;
}

bool AppTempFiles::isAppTempName(const QString& name) {
    for (const QString& p : prefixes())
        if (name.startsWith(p)) return true;
    return false;
}

bool AppTempFiles::isReleasableAppTemp(const QString& path) const {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part == QStringLiteral(".") || part == QStringLiteral("..")) return false;
    if (!isAppTempName(atf::nameOf(path))) return false;
    const QString parent = QFileInfo(QDir::cleanPath(path)).absolutePath();
    const QString parentReal = QFileInfo(parent).canonicalFilePath();
    const QString tempReal = QFileInfo(tempDirPath()).canonicalFilePath();
    return !parentReal.isEmpty() && parentReal == tempReal;
}

QCoro::Task<> AppTempFiles::releaseAppTemp(QString path) {
    if (!isReleasableAppTemp(path)) {
        qWarning().noquote() << QStringLiteral(
            "file_stream: releaseAppTemp 拒绝了一个不是本应用临时条目的路径（未删除、未登记）");
        co_return;
    }
    QPointer<AppTempFiles> guard = this;
    bool gone = false;
    try {
        auto job = [path] { return atf::tryDeleteTemp(path); };
        gone = co_await runOffMain(std::move(job));
    } catch (...) {
        gone = false;
    }
    if (!guard) co_return;
    if (!gone) {
        if (!m_pending.contains(path)) m_pending.append(path);
        watchLifecycle();
    }
    co_await retryPendingAppTempDeletes(path);
}

QCoro::Task<> AppTempFiles::retryPendingAppTempDeletes(QString skip) {
    QPointer<AppTempFiles> guard = this;
    const QStringList copy = m_pending;
    for (const QString& path : copy) {
        if (path == skip) continue;
        bool gone = false;
        try {
            auto job = [path] { return atf::tryDeleteTemp(path); };
            gone = co_await runOffMain(std::move(job));
        } catch (...) {
            gone = false;
        }
        if (!guard) co_return;
        if (gone) m_pending.removeAll(path);
    }
    if (m_pending.isEmpty()) stopWatching();
}

QCoro::Task<> AppTempFiles::clearTempDir() {
    const QString dir = tempDirPath();
    try {
        auto job = [dir] { atf::sweep(dir); };
        co_await runOffMain(std::move(job));
    } catch (...) {
    }
}

QCoro::Task<qint64> AppTempFiles::tempDirBytes() {
    const QString dir = tempDirPath();
    try {
        auto job = [dir] { return atf::measure(dir); };
        co_return co_await runOffMain(std::move(job));
    } catch (...) {
    }
    co_return 0;
}

void AppTempFiles::handleAppResumed() {
    if (m_pending.isEmpty()) return;
    auto started = retryPendingAppTempDeletes();  // runs on without waiting
    Q_UNUSED(started);
}

void AppTempFiles::handleAppDetached() { handleAppResumed(); }

void AppTempFiles::handleAboutToQuit() {
    // The quit waits for this: no event loop is left to finish an async retry.
    const QStringList copy = m_pending;
    for (const QString& path : copy)
        if (atf::tryDeleteTemp(path)) m_pending.removeAll(path);
    if (m_pending.isEmpty()) stopWatching();
}

void AppTempFiles::watchLifecycle() {
    if (m_watching) return;
    m_watching = true;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_lifecycle << connect(app, &QGuiApplication::applicationStateChanged, this,
                               [this](Qt::ApplicationState state) {
                                   if (state == Qt::ApplicationActive) handleAppResumed();
                               });
    }
    if (auto* core = QCoreApplication::instance())
        m_lifecycle << connect(core, &QCoreApplication::aboutToQuit, this, [this] { handleAboutToQuit(); });
}

void AppTempFiles::stopWatching() {
    for (const auto& c : std::as_const(m_lifecycle)) disconnect(c);
    m_lifecycle.clear();
    m_watching = false;
}

}  // namespace zk
