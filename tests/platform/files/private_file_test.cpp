#include "platform/files/off_main_io.h"
#include "platform/files/private_file.h"

#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {
namespace private_file_test {

unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data, unsigned mode) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

bool fdIsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

class PrivateFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PrivateFileTest, CreateIsExclusiveWithMode0600AndNeverFollowsALink) {
    const mode_t old = ::umask(0077 | 0022);
    const int fd = createPrivateFile(path(QStringLiteral("new")));
    ::umask(old);
    ASSERT_GE(fd, 0);
    closeFd(fd, path(QStringLiteral("new")));
    EXPECT_EQ(modeOf(path(QStringLiteral("new"))), 0600u);

    ASSERT_NO_FATAL_FAILURE(writeFile(path(QStringLiteral("existing")), "keep", 0644));
    ASSERT_NO_FATAL_FAILURE(writeFile(path(QStringLiteral("target")), "victim", 0644));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target")), path(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("dangling"))));
    for (const char* name : {"existing", "link", "dangling"}) {
        SCOPED_TRACE(name);
        try {
            createPrivateFile(path(QString::fromLatin1(name)));
            ADD_FAILURE() << "created over an existing entry";
        } catch (const FileSystemError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("open 0600 独占新建失败"));
            EXPECT_EQ(e.path(), path(QString::fromLatin1(name)));
            EXPECT_EQ(e.call(), QStringLiteral("open"));
            EXPECT_EQ(e.errorNumber(), EEXIST);
        }
    }
    EXPECT_EQ(readAll(path(QStringLiteral("existing"))), "keep");
    EXPECT_EQ(readAll(path(QStringLiteral("target"))), "victim");
    EXPECT_EQ(modeOf(path(QStringLiteral("target"))), 0644u);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("nowhere"))));
}

// A scripted write(2): each call takes the next answer (a count, 0 or -errno).
struct ScriptedWrite {
    static inline QList<qint64> answers;
    static inline QList<size_t> asked;
    static inline QByteArray written;
    static ssize_t call(int, const void* buf, size_t count) {
        asked << count;
        const qint64 a = answers.isEmpty() ? static_cast<qint64>(count) : answers.takeFirst();
        if (a < 0) {
            errno = static_cast<int>(-a);
            return -1;
        }
        const size_t n = std::min(static_cast<size_t>(a), count);
        written.append(static_cast<const char*>(buf), static_cast<qsizetype>(n));
        return static_cast<ssize_t>(n);
    }
    static void reset(QList<qint64> script) {
        answers = std::move(script);
        asked.clear();
        written.clear();
    }
};

TEST_F(PrivateFileTest, WriteLoopContinuesShortWritesRetriesEintrAndCountsZeros) {
    const QString p = QStringLiteral("/x");
    using private_file_detail::writeAll;

    ScriptedWrite::reset({});
    writeAll(3, QByteArray(), p, &ScriptedWrite::call);
    EXPECT_TRUE(ScriptedWrite::asked.isEmpty());

    ScriptedWrite::reset({});
    const QByteArray big(3 * 1024 * 1024, 'a');
    writeAll(3, big, p, &ScriptedWrite::call);
    EXPECT_EQ(ScriptedWrite::asked, (QList<size_t>{1048576, 1048576, 1048576}));

    ScriptedWrite::reset({2, -EINTR, 0, 3});
    writeAll(3, QByteArray("hello!"), p, &ScriptedWrite::call);
    EXPECT_EQ(ScriptedWrite::written, "hello!");
    EXPECT_EQ(ScriptedWrite::asked, (QList<size_t>{6, 4, 4, 4, 1}));

    QList<qint64> zeros(1000, 0);
    ScriptedWrite::reset(zeros);
    writeAll(3, QByteArray("x"), p, &ScriptedWrite::call);  // 1000 zero returns are tolerated
    EXPECT_EQ(ScriptedWrite::written, "x");

    zeros.append(0);
    ScriptedWrite::reset(zeros);
    try {
        writeAll(3, QByteArray("x"), p, &ScriptedWrite::call);
        ADD_FAILURE() << "1001 zero returns accepted";
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("write 连续返回 0"));
        EXPECT_FALSE(e.osError().has_value());
    }

    ScriptedWrite::reset({1, -EIO});
    try {
        writeAll(3, QByteArray("xy"), p, &ScriptedWrite::call);
        ADD_FAILURE() << "EIO accepted";
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("write 失败"));
        EXPECT_EQ(e.osError(), (FailedCall{QStringLiteral("write"), EIO}));
        EXPECT_EQ(e.path(), p);
    }
}

TEST_F(PrivateFileTest, BackgroundWriteLandsOnDiskAndClosesTheDescriptor) {
    const QString p = path(QStringLiteral("data"));
    const int fd = createPrivateFile(p);
    QByteArray data(1024 * 1024 + 17, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    test::await(writeAllAndCloseFd(fd, data, p));
    EXPECT_FALSE(fdIsOpen(fd));
    EXPECT_EQ(readAll(p), data);

    const int fd2 = createPrivateFile(path(QStringLiteral("empty")));
    test::await(fsyncAndCloseFd(fd2, path(QStringLiteral("empty"))));
    EXPECT_FALSE(fdIsOpen(fd2));
}

TEST_F(PrivateFileTest, AFailedWriteReportsTheCallAndErrno) {
    ASSERT_NO_FATAL_FAILURE(writeFile(path(QStringLiteral("ro")), "old", 0600));
    const QByteArray native = QFile::encodeName(path(QStringLiteral("ro")));

    // The synchronous writer leaves the descriptor with its owner.
    int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    try {
        writeFdSync(fd, "new", path(QStringLiteral("ro")));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.call(), QStringLiteral("write"));
        EXPECT_EQ(e.errorNumber(), EBADF);
    }
    EXPECT_TRUE(fdIsOpen(fd));
    closeFdQuietly(fd);

    // The background writer closes it on failure too, and the error crosses back.
    fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    try {
        test::await(writeAllAndCloseFd(fd, "new", path(QStringLiteral("ro"))));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("write 失败"));
        EXPECT_EQ(e.osError(), (FailedCall{QStringLiteral("write"), EBADF}));
    }
    EXPECT_FALSE(fdIsOpen(fd));
    EXPECT_EQ(readAll(path(QStringLiteral("ro"))), "old");

    try {
        closeFd(fd, QStringLiteral("/gone"));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("close 失败"));
        EXPECT_EQ(e.osError(), (FailedCall{QStringLiteral("close"), EBADF}));
    }
    try {
        chmodPath(path(QStringLiteral("missing")), 0600);
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("chmod 600 失败"));
        EXPECT_EQ(e.osError(), (FailedCall{QStringLiteral("chmod"), ENOENT}));
    }
}

TEST_F(PrivateFileTest, ModesAreCorrectedOnceAndLinksRefused) {
    ASSERT_NO_FATAL_FAILURE(writeFile(path(QStringLiteral("loose")), "t", 0644));
    verifyPrivateFile(path(QStringLiteral("loose")));
    EXPECT_EQ(modeOf(path(QStringLiteral("loose"))), 0600u);

    ASSERT_NO_FATAL_FAILURE(writeFile(path(QStringLiteral("target")), "t", 0644));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target")), path(QStringLiteral("link"))));
    try {
        verifyPrivateFile(path(QStringLiteral("link")));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("不是普通文件"));
    }
    EXPECT_THROW(chmodPath(path(QStringLiteral("link")), 0600), FileSystemError);
    EXPECT_EQ(modeOf(path(QStringLiteral("target"))), 0644u);  // what the link points at is untouched

    // Directories.
    const QString missing = path(QStringLiteral("a/b/c"));
    EXPECT_EQ(ensurePrivateDir(missing, false), missing);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(ensurePrivateDir(missing, true), missing);
    EXPECT_EQ(modeOf(missing), 0700u);

    ASSERT_EQ(::chmod(QFile::encodeName(missing).constData(), 0755), 0);
    ensurePrivateDir(missing);
    EXPECT_EQ(modeOf(missing), 0700u);

    QDir(dir.path()).mkdir(QStringLiteral("real"));
    ::chmod(QFile::encodeName(path(QStringLiteral("real"))).constData(), 0755);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("dirlink"))));
    try {
        ensurePrivateDir(path(QStringLiteral("dirlink")));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("不是目录"));
    }
    EXPECT_EQ(modeOf(path(QStringLiteral("real"))), 0755u);
}

TEST_F(PrivateFileTest, ReadPrivateFile) {
    EXPECT_EQ(readPrivateFile(path(QStringLiteral("none"))), std::nullopt);
    ASSERT_NO_FATAL_FAILURE(writeFile(path(QStringLiteral("t")), "héllo", 0640));
    EXPECT_EQ(readPrivateFile(path(QStringLiteral("t"))), QStringLiteral("héllo"));
    EXPECT_EQ(modeOf(path(QStringLiteral("t"))), 0600u);

    ASSERT_TRUE(QFile::link(path(QStringLiteral("t")), path(QStringLiteral("l"))));
    EXPECT_THROW(readPrivateFile(path(QStringLiteral("l"))), FileSystemError);
}

TEST_F(PrivateFileTest, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
    const QString p = path(QStringLiteral("key.json"));
    auto entries = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); };

    writePrivateFileAtomic(p, QStringLiteral("one"));
    ASSERT_NO_FATAL_FAILURE(writeFile(p, "one", 0644));
    writePrivateFileAtomic(p, QStringLiteral("two ✓"));
    EXPECT_EQ(readPrivateFile(p), QStringLiteral("two ✓"));
    EXPECT_EQ(modeOf(p), 0600u);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("key.json")});

    // A directory in the target's place: the rename fails, the temporary goes.
    QDir(dir.path()).mkdir(QStringLiteral("occupied"));
    try {
        writePrivateFileAtomic(path(QStringLiteral("occupied")), QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.call(), QStringLiteral("rename"));
        EXPECT_EQ(e.errorNumber(), EISDIR);
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("key.json")});

    // A missing parent: nothing is created anywhere.
    EXPECT_THROW(writePrivateFileAtomic(path(QStringLiteral("no/such")), QStringLiteral("x")), FileSystemError);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("no"))));

    const QString tmp = privateTempNameFor(p);
    EXPECT_TRUE(tmp.startsWith(p + QStringLiteral(".%1-").arg(::getpid())));
    EXPECT_TRUE(tmp.endsWith(QStringLiteral(".tmp")));
}

TEST(OffMainThreadTest, GivesTheResultOrNone) {
    EXPECT_EQ(test::await(offMainThread([](int x) { return x * 2; }, 21)), 42);
    EXPECT_EQ(test::await(offMainThread([](int) -> int { throw std::runtime_error("boom"); }, 1)), std::nullopt);
    EXPECT_THROW(test::await(runOffMain([]() -> int { throw FileSystemError(QStringLiteral("m"), QStringLiteral("p")); })),
                 FileSystemError);
}

}  // namespace private_file_test
}  // namespace zk
