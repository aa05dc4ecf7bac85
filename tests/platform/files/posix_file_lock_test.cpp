#include "platform/files/file_system_error.h"
#include "platform/files/posix_file_lock.h"

#include "support/test_util.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace zk {
namespace posix_file_lock_test {

using namespace std::chrono_literals;

TEST(PosixFileLockTest, ExcludesASecondHolderUntilReleased) {
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("vault.lock"));
    PosixFileLock first = test::await(PosixFileLock::acquire(p, 0ms));
    ASSERT_TRUE(first.held());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    try {
        test::await(PosixFileLock::acquire(p, 0ms));
        ADD_FAILURE() << "second holder got the lock";
    } catch (const FileTimeoutError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("锁文件一直被占用"));
    }
    EXPECT_THROW(test::await(PosixFileLock::acquire(p, 30ms)), FileTimeoutError);

    // A waiter gets the lock once the holder lets go.
    QTimer::singleShot(20, [&] { first.release(); });
    PosixFileLock second = test::await(PosixFileLock::acquire(p, 10s));
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(first.held());
    first.release();  // twice is harmless
    second.release();
    EXPECT_FALSE(second.held());
}

TEST(PosixFileLockTest, NeverOpensThroughALink) {
    QTemporaryDir dir;
    QFile target(dir.filePath(QStringLiteral("target")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(target.fileName(), dir.filePath(QStringLiteral("l.lock"))));
    try {
        test::await(PosixFileLock::acquire(dir.filePath(QStringLiteral("l.lock")), 0ms));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("打不开锁文件"));
        EXPECT_EQ(e.errorNumber(), ELOOP);
    }
}

}  // namespace posix_file_lock_test
}  // namespace zk
