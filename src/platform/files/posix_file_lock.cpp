/*
 * Ties a flock to the lifetime of one descriptor: acquire opens the file, checks its mode and
 * polls for the lock, and the returned object carries the descriptor until release or destruction.
 * Moving hands the descriptor over and leaves -1 behind, so a single object closes it.
 */
#include "platform/files/posix_file_lock.h"

#include "platform/files/file_system_error.h"

#include <QElapsedTimer>
#include <QFile>

#include <qcoro/qcorotimer.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace zk {

PosixFileLock::PosixFileLock(PosixFileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

PosixFileLock& PosixFileLock::operator=(PosixFileLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far goes first; overwriting its descriptor would leave it open and
        // locked.
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

PosixFileLock::~PosixFileLock() { release(); }

void PosixFileLock::release() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

QCoro::Task<PosixFileLock> PosixFileLock::acquire(QString path, std::chrono::milliseconds timeout) {
    errno = 0;
    // Never through a link: the lock file must be ours, not something it points at.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int err = errno != 0 ? errno : -1;
        throw FileSystemError(QStringLiteral("打不开锁文件"), path, FailedCall{QStringLiteral("open"), err});
    }
    PosixFileLock lock(fd);  // closes the file on every error below
    struct stat st {};
    if (::fchmod(fd, 0600) != 0 || ::fstat(fd, &st) != 0 || (st.st_mode & 0777) != 0600) {
        // Disarms the guard before the explicit close, so its destructor cannot close the same
        // number again.
        lock.m_fd = -1;
        ::close(fd);
        throw FileSystemError(QStringLiteral("锁文件权限不是 0600"), path);
    }
    QElapsedTimer clock;
    clock.start();
    int delayMs = 2;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) co_return std::move(lock);
        if (clock.elapsed() >= timeout.count()) {
            lock.m_fd = -1;
            ::close(fd);
            throw FileTimeoutError(QStringLiteral("锁文件一直被占用"), timeout);
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        // The delays run 2, 4, 8, 16 and 32 ms, then stay at 32.
        if (delayMs < 25) delayMs *= 2;
    }
}

}  // namespace zk
