#include "platform/files/file_stream_io.h"

#include "platform/files/file_system_error.h"
#include "platform/files/off_main_io.h"
#include "platform/files/private_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Lambdas held in coroutine frames trip a GCC 12 false positive.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace zk {

namespace file_stream_io_detail {

int lastErrno() { return errno != 0 ? errno : -1; }

bool pathExists(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isReservedDeviceName(const QString& base) {
    static const QStringList names = [] {
        QStringList n{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (int i = 1; i <= 9; ++i) {
            n << QStringLiteral("COM%1").arg(i) << QStringLiteral("LPT%1").arg(i);
        }
        return n;
    }();
    return names.contains(base);
}

// Trimmed, without trailing dots and blanks (of any width, so that cleaning
// twice changes nothing), "file" for nothing, and a "_" in front of a device name.
QString cleanedSaveName(QString s) {
    s = s.trimmed();
    while (!s.isEmpty() && (s.back() == QLatin1Char('.') || s.back().isSpace())) s.chop(1);
    if (s.isEmpty()) return QStringLiteral("file");
    const qsizetype firstDot = s.indexOf(QLatin1Char('.'));
    if (isReservedDeviceName((firstDot < 0 ? s : s.left(firstDot)).toUpper())) s.prepend(QLatin1Char('_'));
    return s;
}

// The whole characters (grapheme clusters) of text from its start that fit in
// budget bytes of UTF-8.
QString cutToBytes(const QString& text, qsizetype budget) {
    QString kept;
    qsizetype used = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString cluster = text.mid(start, end - start);
        const qsizetype bytes = cluster.toUtf8().size();
        if (used + bytes > budget) break;
        kept += cluster;
        used += bytes;
        start = end;
    }
    return kept;
}

// Split at the last "." that is not the first character.
std::pair<QString, QString> splitExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) return {name.left(dot), name.mid(dot)};
    return {name, QString()};
}

void ensureDir(const QString& dir) {
    if (!QDir().mkpath(dir)) throw FileSystemError(QStringLiteral("创建目录失败"), dir);
}

// Opens a new file for the user (normal mode under the umask), never through a link.
int createUserFile(const QString& path) {
    errno = 0;
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

QString saveBytesSync(const QString& dir, const QByteArray& bytes, const QString& rawName) {
    ensureDir(dir);
    const QString name = sanitizeSaveName(rawName);
    for (int i = 0; i < kSaveNameCandidates; ++i) {
        const QString path = dir + QLatin1Char('/') + numberedSaveName(name, i);
        const int fd = createUserFile(path);
        if (fd < 0) {
            const int err = lastErrno();
            if (pathExists(path)) continue;
            throw FileSystemError(QStringLiteral("open 新建失败"), path, FailedCall{QStringLiteral("open"), err});
        }
        try {
            writeAllAndCloseFdSync(fd, bytes, path);
        } catch (...) {
            ::unlink(QFile::encodeName(path).constData());
            throw;
        }
        return path;
    }
    throw FileSystemError(QStringLiteral("同名文件太多"), dir + QLatin1Char('/') + name);
}

// Moves part to the first free numbered name; never replaces an existing file.
QString placeNoOverwrite(const QString& dir, const QString& name, const QString& part) {
    const QByteArray from = QFile::encodeName(part);
    for (int i = 0; i < kSaveNameCandidates; ++i) {
        const QString path = dir + QLatin1Char('/') + numberedSaveName(name, i);
        const QByteArray to = QFile::encodeName(path);
        errno = 0;
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return path;
        int err = lastErrno();
        if (err == EEXIST) continue;
        if (err == EINVAL || err == ENOSYS) {
            // A file system without no-replace renames: a hard link fails on an existing name too.
            errno = 0;
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return path;
            }
            err = lastErrno();
            if (err == EEXIST) continue;
        }
        throw FileSystemError(QStringLiteral("rename 失败"), path, FailedCall{QStringLiteral("rename"), err});
    }
    throw FileSystemError(QStringLiteral("同名文件太多"), dir + QLatin1Char('/') + name);
}

}  // namespace file_stream_io_detail

namespace fsio = file_stream_io_detail;

QString sanitizeSaveName(const QString& name) {
    QString s;
    s.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool bad = u < 0x20 || u == 0x7F || u == u'\\' || u == u'/' || u == u':' || u == u'*' ||
                         u == u'?' || u == u'"' || u == u'<' || u == u'>' || u == u'|';
        s += bad ? QChar(u'_') : c;
    }
    s = fsio::cleanedSaveName(s);
    if (s.toUtf8().size() <= kSaveNameMaxBytes) return s;

    QString ext;
    QString stem = s;
    const qsizetype lastDot = s.lastIndexOf(QLatin1Char('.'));
    if (lastDot > 0 && s.mid(lastDot).toUtf8().size() <= kSaveExtMaxBytes) {
        ext = s.mid(lastDot);
        stem = s.left(lastDot);
    }
    const QString kept = fsio::cutToBytes(stem, kSaveNameMaxBytes - ext.toUtf8().size());
    if (kept.isEmpty()) return QStringLiteral("file") + ext;
    // The cut can leave blanks or dots at the end, or a device name before the
    // extension: clean again. (A "_" then goes only in front of a name cut down
    // to a device name, far below the limit.)
    return fsio::cleanedSaveName(kept + ext);
}

QString numberedSaveName(const QString& safeName, int i) {
    if (i == 0) return safeName;
    const auto [stem, ext] = fsio::splitExtension(safeName);
    return stem + QStringLiteral(" (%1)").arg(i) + ext;
}

QCoro::Task<QString> saveBytesNoOverwrite(QString dir, QByteArray bytes, QString name) {
    auto job = [dir, bytes, name] { return fsio::saveBytesSync(dir, bytes, name); };
    co_return co_await runOffMain(std::move(job));
}

QCoro::Task<QString> saveStreamTo(QString dir, ByteChunkSource next, QString rawName) {
    const QString name = sanitizeSaveName(rawName);
    auto makeDir = [dir] { fsio::ensureDir(dir); };
    co_await runOffMain(std::move(makeDir));

    // A part file of its own, so a second download of the same name cannot clash.
    const QString base = dir + QLatin1Char('/') + name;
    QString part = base + QStringLiteral(".part");
    int fd = fsio::createUserFile(part);
    for (int attempt = 0; fd < 0 && errno == EEXIST && attempt < 16; ++attempt) {
        part = base + QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 0, 16);
        fd = fsio::createUserFile(part);
    }
    if (fd < 0)
        throw FileSystemError(QStringLiteral("open 新建失败"), part, FailedCall{QStringLiteral("open"), fsio::lastErrno()});

    std::exception_ptr failure;
    bool closed = false;
    try {
        for (;;) {
            std::optional<QByteArray> chunk = co_await next();
            if (!chunk) break;
            if (chunk->isEmpty()) continue;
            auto job = [fd, bytes = std::move(*chunk), part] { writeFdSync(fd, bytes, part); };
            co_await runOffMain(std::move(job));
        }
        closed = true;  // fsyncAndCloseFd closes on every outcome
        co_await fsyncAndCloseFd(fd, part);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!closed) closeFdQuietly(fd);
        ::unlink(QFile::encodeName(part).constData());
        std::rethrow_exception(failure);
    }
    try {
        co_return fsio::placeNoOverwrite(dir, name, part);
    } catch (...) {
        failure = std::current_exception();
    }
    ::unlink(QFile::encodeName(part).constData());
    std::rethrow_exception(failure);
}

QCoro::Task<QString> savePrivateNoOverwrite(QString dir, QByteArray bytes, QString rawName) {
    auto job = [dir, bytes, rawName] {
        fsio::ensureDir(dir);
        const QString name = sanitizeSaveName(rawName);
        const QString base = dir + QLatin1Char('/') + name;
        QString part;
        int fd = -1;
        for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
            part = base + QStringLiteral(".%1.part").arg(QRandomGenerator::system()->generate(), 0, 16);
            errno = 0;
            fd = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0)
            throw FileSystemError(QStringLiteral("open 新建失败"), part, FailedCall{QStringLiteral("open"), fsio::lastErrno()});
        try {
            ::fchmod(fd, 0600);  // the umask may only narrow it; this keeps it exact
            writeAllAndCloseFdSync(fd, bytes, part);
            return fsio::placeNoOverwrite(dir, name, part);
        } catch (...) {
            ::unlink(QFile::encodeName(part).constData());
            throw;
        }
    };
    co_return co_await runOffMain(std::move(job));
}

QCoro::Task<> deleteIfExists(QString path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(native.constData());
    co_return;
}

}  // namespace zk
