// A lock file that serialises access to a resource between processes: flock
// taken without blocking, retried on the caller's loop with a growing delay.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace zk {

class PosixFileLock {
public:
    PosixFileLock() = default;
    PosixFileLock(PosixFileLock&& other) noexcept;
    PosixFileLock& operator=(PosixFileLock&& other) noexcept;
    PosixFileLock(const PosixFileLock&) = delete;
    PosixFileLock& operator=(const PosixFileLock&) = delete;
    ~PosixFileLock();  // releases a lock still held

    // Opens (creating, mode 0600, never through a symbolic link) and locks the
    // file. A zero timeout tries once. Errors: FileSystemError "打不开锁文件",
    // "锁文件权限不是 0600"; FileTimeoutError "锁文件一直被占用".
    static QCoro::Task<PosixFileLock> acquire(QString path, std::chrono::milliseconds timeout);

    bool held() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Unlocks and closes; a second call does nothing.
    void release();

private:
    explicit PosixFileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

}  // namespace zk
