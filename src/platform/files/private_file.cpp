/*
 * Creates, checks, writes and reads files and directories that only their owner may access. Checks
 * use lstat, so a symbolic link is judged as a link and refused instead of being followed. The
 * atomic write chains the helpers: a new temporary file is created, verified, written, flushed and
 * closed, then renamed over the target. Failures surface as FileSystemError, and the Task versions
 * run the same blocking steps on a worker.
 */
#include "platform/files/private_file.h"

#include "platform/files/off_main_io.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

// Lambdas held in coroutine frames trip a GCC 12 false positive.
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace zk {

namespace private_file_detail {

// Callers that clear errno before their call get -1 when it failed without setting one, not a
// stale value.
int currentErrno() { return errno != 0 ? errno : -1; }

FailedCall osError(const char* call, int err) { return FailedCall{QString::fromLatin1(call), err}; }

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

ssize_t libcWrite(int fd, const void* buf, size_t count) { return ::write(fd, buf, count); }

// write(2) result, or the negated errno (-1 when errno is unreadable).
ssize_t guardedWrite(WriteFn write, int fd, const char* buf, size_t count) {
    errno = 0;
    const ssize_t n = write(fd, buf, count);
    if (n >= 0) return n;
    const int err = errno;
    return err > 0 ? -static_cast<ssize_t>(err) : -1;
}

// Works through the bytes in chunks, with an inner loop for short writes: 10 bytes with a chunk of
// 4 go out as 4, 4 and 2, and if a write takes 3 of 4, the next one offers the remaining 1.
void writeAll(int fd, const QByteArray& bytes, const QString& path, WriteFn write) {
    if (bytes.isEmpty()) return;
    const qint64 total = bytes.size();
    const qint64 chunk = std::min<qint64>(total, kPrivateWriteChunk);
    // One native buffer for every chunk keeps memory bounded for any size.
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(chunk)]);
    for (qint64 offset = 0; offset < total; offset += chunk) {
        const qint64 len = std::min(chunk, total - offset);
        std::memcpy(buffer.get(), bytes.constData() + offset, static_cast<size_t>(len));
        qint64 done = 0;
        int zeros = 0;
        while (done < len) {
            const ssize_t n = guardedWrite(write, fd, buffer.get() + done, static_cast<size_t>(len - done));
            if (n > 0) {
                done += n;
                zeros = 0;
            } else if (n == 0) {
                // Only zero results without progress in between add up, so a descriptor that
                // accepts nothing cannot keep the loop spinning.
                if (++zeros > kPrivateMaxZeroWrites)
                    throw FileSystemError(QStringLiteral("write 连续返回 0"), path);
            } else if (n == -EINTR) {
                // An interrupted write transferred nothing, so the same range is offered again.
                continue;
            } else {
                throw FileSystemError(QStringLiteral("write 失败"), path, osError("write", static_cast<int>(-n)));
            }
        }
    }
}

void fsyncLoop(int fd, const QString& path) {
    while (::fsync(fd) != 0) {
        const int err = currentErrno();
        if (err == EINTR) continue;
        throw FileSystemError(QStringLiteral("fsync 失败"), path, osError("fsync", err));
    }
}

// lstat; false when nothing is there. Other failures are errors of the caller's kind.
bool lstatPath(const QString& path, struct stat& st, int* err = nullptr) {
    errno = 0;
    if (::lstat(nativePath(path).constData(), &st) == 0) return true;
    if (err) *err = currentErrno();
    return false;
}

unsigned permOf(const struct stat& st) { return static_cast<unsigned>(st.st_mode) & 0777u; }

}  // namespace private_file_detail

namespace pfd = private_file_detail;

int privateCreateFlags() { return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC; }

// The caller owns the returned descriptor and has to close it.
int createPrivateFile(const QString& path) {
    errno = 0;
    const int fd = ::open(pfd::nativePath(path).constData(), privateCreateFlags(), 0600);
    if (fd < 0)
        throw FileSystemError(QStringLiteral("open 0600 独占新建失败"), path, pfd::osError("open", pfd::currentErrno()));
    // The umask may have taken bits away; the file is ours and new, so set them exactly.
    ::fchmod(fd, 0600);
    return fd;
}

void writeFdSync(int fd, const QByteArray& bytes, const QString& path) {
    pfd::writeAll(fd, bytes, path, &pfd::libcWrite);
}

// Takes over fd: it is closed on success and on failure, so the caller must not close it again.
// Flushing before the close lets a disk error surface here as an exception.
void writeAllAndCloseFdSync(int fd, const QByteArray& bytes, const QString& path) {
    try {
        pfd::writeAll(fd, bytes, path, &pfd::libcWrite);
        pfd::fsyncLoop(fd, path);
    } catch (...) {
        closeFdQuietly(fd);
        throw;
    }
    closeFd(fd, path);
}

// The job holds its own copies of the bytes and path, but fd is just a number: the caller must
// leave it alone from here on, even when the task fails.
QCoro::Task<> writeAllAndCloseFd(int fd, QByteArray bytes, QString path) {
    auto job = [fd, bytes, path] { writeAllAndCloseFdSync(fd, bytes, path); };
    co_await runOffMain(std::move(job));
}

// Consumes fd on both outcomes, which is why a caller must not close it after an error from here.
QCoro::Task<> fsyncAndCloseFd(int fd, QString path) {
    auto job = [fd, path] {
        try {
            pfd::fsyncLoop(fd, path);
        } catch (...) {
            closeFdQuietly(fd);
            throw;
        }
        closeFd(fd, path);
    };
    co_await runOffMain(std::move(job));
}

// A failed close is reported but not retried, since on Linux the descriptor is already released
// and its number may belong to another open file.
void closeFd(int fd, const QString& path) {
    errno = 0;
    if (::close(fd) != 0)
        throw FileSystemError(QStringLiteral("close 失败"), path, pfd::osError("close", pfd::currentErrno()));
}

int closeFdQuietly(int fd) { return ::close(fd); }

void chmodPath(const QString& path, unsigned mode) {
    // Base 8 makes mode 0600 appear as "600" in the message.
    const QString message = QStringLiteral("chmod %1 失败").arg(mode, 0, 8);
    struct stat st {};
    int err = 0;
    if (!pfd::lstatPath(path, st, &err)) throw FileSystemError(message, path, pfd::osError("chmod", err));
    // chmod follows links; never change the mode of whatever a link points at.
    if (S_ISLNK(st.st_mode)) throw FileSystemError(message, path, pfd::osError("chmod", ELOOP));
    errno = 0;
    if (::chmod(pfd::nativePath(path).constData(), mode) != 0)
        throw FileSystemError(message, path, pfd::osError("chmod", pfd::currentErrno()));
}

// Repairs as well as checks: a regular file with mode 0644 is set to 0600 and looked at again,
// while a link, directory or other kind of entry is refused before any change.
void verifyPrivateFile(const QString& path) {
    struct stat st {};
    int err = 0;
    if (!pfd::lstatPath(path, st, &err))
        throw FileSystemError(QStringLiteral("权限不是 0600"), path, pfd::osError("stat", err));
    if (!S_ISREG(st.st_mode)) throw FileSystemError(QStringLiteral("不是普通文件"), path);
    if (pfd::permOf(st) == kPrivateFileMode) return;
    chmodPath(path, kPrivateFileMode);
    // A chmod that reports success does not prove the mode, as some file systems ignore it, so the
    // entry is read afresh.
    if (!pfd::lstatPath(path, st) || !S_ISREG(st.st_mode) || pfd::permOf(st) != kPrivateFileMode)
        throw FileSystemError(QStringLiteral("权限不是 0600"), path);
}

QString ensurePrivateDir(const QString& path, bool create) {
    struct stat st {};
    int err = 0;
    if (!pfd::lstatPath(path, st, &err)) {
        if (err != ENOENT) throw FileSystemError(QStringLiteral("目录权限不是 0700"), path, pfd::osError("stat", err));
        // Without create, a missing directory is no error: the path comes back although nothing
        // exists there.
        if (!create) return path;
        // Parents get the default mode under the umask; just the last component is made 0700.
        const QString parent = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(parent)) throw FileSystemError(QStringLiteral("创建目录失败"), parent);
        errno = 0;
        // EEXIST means something else created the entry since the first look. The lstat below then
        // decides, so a directory is accepted and a file or link is refused.
        if (::mkdir(pfd::nativePath(path).constData(), 0700) != 0 && errno != EEXIST)
            throw FileSystemError(QStringLiteral("创建目录失败"), path, pfd::osError("mkdir", pfd::currentErrno()));
        if (!pfd::lstatPath(path, st, &err))
            throw FileSystemError(QStringLiteral("创建目录失败"), path, pfd::osError("stat", err));
    }
    if (!S_ISDIR(st.st_mode)) throw FileSystemError(QStringLiteral("不是目录"), path);
    if (pfd::permOf(st) == kPrivateDirMode) return path;
    chmodPath(path, kPrivateDirMode);
    if (!pfd::lstatPath(path, st) || !S_ISDIR(st.st_mode) || pfd::permOf(st) != kPrivateDirMode)
        throw FileSystemError(QStringLiteral("目录权限不是 0700"), path);
    return path;
}

// The name stays in the target's directory, so the later rename does not cross file systems. For
// "/a/k", process 42 and random value 255 it is "/a/k.42-ff.tmp".
QString privateTempNameFor(const QString& path) {
    const quint32 r = QRandomGenerator::system()->generate();
    return path + QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(r, 0, 16);
}

// Readers of path see either the old content or the complete new one, because the rename comes
// after the flush and replaces the target in one step.
void writePrivateFileAtomic(const QString& path, const QString& text) {
    const QString tmp = privateTempNameFor(path);
    std::exception_ptr failure;
    try {
        // A new file of our own: never an existing one, never through a link.
        const int fd = createPrivateFile(tmp);
        try {
            // Checked while the file is still empty, so no text is written unless the mode is
            // right.
            verifyPrivateFile(tmp);
        } catch (...) {
            closeFdQuietly(fd);
            throw;
        }
        writeAllAndCloseFdSync(fd, text.toUtf8(), tmp);
        errno = 0;
        if (::rename(pfd::nativePath(tmp).constData(), pfd::nativePath(path).constData()) != 0)
            throw FileSystemError(QStringLiteral("rename 失败"), path, pfd::osError("rename", pfd::currentErrno()));
    } catch (...) {
        // Kept rather than rethrown at once, so that the clean-up below runs for success and
        // failure alike.
        failure = std::current_exception();
    }
    struct stat st {};
    // After a successful rename the temporary name is gone and nothing is removed.
    if (pfd::lstatPath(tmp, st)) ::unlink(pfd::nativePath(tmp).constData());
    if (failure) std::rethrow_exception(failure);
    verifyPrivateFile(path);
}

// None means that the file does not exist; an empty file gives an empty string. Reading can also
// change the file's mode, because verifyPrivateFile narrows or corrects it first.
std::optional<QString> readPrivateFile(const QString& path) {
    struct stat st {};
    int err = 0;
    if (!pfd::lstatPath(path, st, &err)) {
        if (err == ENOENT) return std::nullopt;
        throw FileSystemError(QStringLiteral("open 失败"), path, pfd::osError("stat", err));
    }
    verifyPrivateFile(path);
    errno = 0;
    // O_NOFOLLOW makes the open itself refuse a link, independently of the check before it.
    const int fd = ::open(pfd::nativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw FileSystemError(QStringLiteral("open 失败"), path, pfd::osError("open", pfd::currentErrno()));
    QByteArray data;
    char buf[65536];
    for (;;) {
        errno = 0;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved before the close, which may overwrite errno.
            const int e = pfd::currentErrno();
            closeFdQuietly(fd);
            throw FileSystemError(QStringLiteral("read 失败"), path, pfd::osError("read", e));
        }
    }
    closeFdQuietly(fd);
    // Decoded once at the end, since a multi-byte character may be split between two reads.
    return QString::fromUtf8(data);
}

}  // namespace zk
