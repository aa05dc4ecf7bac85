/*
 * Runs the file-backed media store in a temporary folder and checks both its answers and what it
 * leaves on disk. File names are derived from a 32-byte key file, and the fixture recomputes the
 * expected paths from that same file, so a path can be asked for only once the store has made its
 * key. Entries lie under partition, account or device scope, bucket and name. Larger bodies go
 * through a part file that is opened, filled, closed and then committed or discarded. The tests
 * also damage the folder from outside, by removing, truncating or ageing files, to see how the
 * store recovers.
 */
#include "platform/media/file_media_store.h"

#include "media_test_util.h"
#include "platform/files/file_system_error.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

namespace zk {
namespace file_media_store_test_ns {

using media_test::failsWith;
using media_test::saying;

// Builds the three leading bytes the store looks at, 00 01 and the cipher, before filler. With the
// defaults it passes as sealed from 51 bytes on. The size must be at least 3, as the header is
// written by index.
QByteArray sealedBlob(int size, char cipher = 0x02) {
    QByteArray b(size, 'x');
    b[0] = 0x00;
    b[1] = 0x01;
    b[2] = cipher;
    return b;
}

// Moves both file times into the past, which stands in for waiting. It has to come after the last
// write to the file, since a write sets the modification time again.
void age(const QString& path, qint64 seconds) {
    utimbuf t{};
    t.actime = t.modtime = static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - seconds);
    ::utime(QFile::encodeName(path).constData(), &t);
}

// lstat looks at the path itself and does not follow a symbolic link. The mask drops the file
// type, and a missing path gives 0, because st starts zeroed.
unsigned modeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

class FileMediaStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        appDir = tmp.path() + "/support";
        QDir().mkpath(appDir);
        store = makeStore();
    }

    // The callbacks refer to the fixture, and the store is declared after tmp and excluded, so it
    // is destroyed before them.
    std::unique_ptr<FileMediaStore> makeStore() {
        MediaStoreSettings s;
        const QString dir = appDir;
        s.appDir = [dir] { return dir; };
        s.excludeFromBackup = [this](const QString& p) { excluded << p; };
        s.writeCacheTag = true;
        return std::make_unique<FileMediaStore>(s);
    }

    // Rebuilds the path the store should use, such as <root>/news/d/<two characters>/<name> for a
    // device-scoped entry. It reads the key file, so the store must have created it by then.
    QString pathOf(const MediaPartition& p, const QString& key, const QString& sn) {
        const QByteArray k = keyBytes();
        const QString name = mediaFileName(k, p.name, key);
        const QString scope = p.scope == MediaScope::device ? QStringLiteral("d") : mediaAccountDirName(k, sn);
        return store->rootDir() + "/" + p.name + "/" + scope + "/" + mediaBucketOf(name) + "/" + name;
    }

    // Read anew at each call, because some tests make the store replace its key.
    QByteArray keyBytes() {
        QFile f(store->keyPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir tmp;
    QString appDir;
    QStringList excluded;
    std::unique_ptr<FileMediaStore> store;
    const MediaPartition news = *MediaPartitions::byName("news");
    const MediaPartition avatar = *MediaPartitions::byName("avatar");
    const MediaPartition im = MediaPartitions::im();
};


TEST(MediaNamesTest, DerivedNamesAreKeyedAndSeparated) {
    const QByteArray k1(32, '\x01'), k2(32, '\x02');
    const QString a = mediaFileName(k1, "news", "k");
    EXPECT_TRUE(QRegularExpression(mediaFileNamePattern()).match(a).hasMatch());
    // Equal input gives an equal name, so an entry is found again with no table from keys to
    // names.
    EXPECT_EQ(a, mediaFileName(k1, "news", "k"));
    EXPECT_NE(a, mediaFileName(k2, "news", "k"));
    EXPECT_NE(a, mediaFileName(k1, "ugc", "k"));
    EXPECT_EQ(mediaBucketOf(a), a.left(2));
    // "file|" and "acct|" keep the two kinds of names apart for equal texts.
    EXPECT_NE(mediaAccountDirName(k1, "news|k").mid(2), a.left(16));
    EXPECT_EQ(mediaKeyId(k1).size(), 16);
    // 51 bytes is the smallest size taken as sealed; 50 is refused even with the right header.
    EXPECT_TRUE(mediaLooksSealed(sealedBlob(51), 51));
    EXPECT_FALSE(mediaLooksSealed(sealedBlob(50), 50));
    EXPECT_FALSE(mediaLooksSealed(sealedBlob(60, 0x03), 60));
    QByteArray v2 = sealedBlob(60);
    v2[1] = 0x02;
    EXPECT_FALSE(mediaLooksSealed(v2, 60));
}

TEST_F(FileMediaStoreTest, WritesReadsAndDeletesEntries) {
    EXPECT_FALSE(test::await(store->read(news, "never")).has_value());
    // Removing something that isn't there counts as success: the wanted end state already holds.
    EXPECT_TRUE(test::await(store->remove(news, "never")));

    EXPECT_EQ(test::await(store->write(news, "n/1", "hello news")), 10);
    EXPECT_EQ(test::await(store->read(news, "n/1")).value_or(""), "hello news");
    EXPECT_EQ(test::await(store->length(news, "n/1")).value_or(-1), 10);
    auto dev = test::await(store->openRead(news, "n/1"));
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->readAll(), "hello news");
    const QString path = pathOf(news, "n/1", "");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(path.contains("/v1/news/d/"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(store->keyPath()), 0600u);
    EXPECT_EQ(keyBytes().size(), 32);
    EXPECT_EQ(modeOf(store->rootDir()), 0700u);
    EXPECT_TRUE(QFile::exists(store->baseDir() + "/CACHEDIR.TAG"));
    EXPECT_TRUE(excluded.contains(store->baseDir()));
    EXPECT_TRUE(excluded.contains(store->keyPath()));

    test::await(store->write(avatar, "me", "A", "10001"));
    test::await(store->write(avatar, "me", "B", "10002"));
    EXPECT_EQ(test::await(store->read(avatar, "me", "10001")).value_or(""), "A");
    EXPECT_EQ(test::await(store->read(avatar, "me", "10002")).value_or(""), "B");
    // The same key under two accounts lands in different directories, so one account's files can
    // be removed as a whole.
    EXPECT_NE(QFileInfo(pathOf(avatar, "me", "10001")).path(), QFileInfo(pathOf(avatar, "me", "10002")).path());

    EXPECT_TRUE(test::await(store->remove(news, "n/1")));
    EXPECT_FALSE(test::await(store->length(news, "n/1")).has_value());

    EXPECT_TRUE(failsWith<MediaArgumentError>(store->read(news, ""), saying<MediaArgumentError>("key")));
    EXPECT_TRUE(failsWith<MediaArgumentError>(store->read(avatar, "x"), saying<MediaArgumentError>("sn required for avatar")));
    EXPECT_TRUE(failsWith<MediaArgumentError>(store->read(news, "x", "10001"), saying<MediaArgumentError>("news is device-scoped")));
}

TEST_F(FileMediaStoreTest, NamingKeyLossWipesAndReplacement) {
    test::await(store->write(news, "a", "old"));
    const QString id = test::await(store->keyId());
    // Without the old key the names of existing files can't be derived again, so the store makes a
    // new key and clears the partition's now unreachable files.
    ASSERT_TRUE(QFile::remove(store->keyPath()));
    EXPECT_FALSE(test::await(store->read(news, "a")).has_value());
    EXPECT_NE(test::await(store->keyId()), id);
    EXPECT_FALSE(QDir(store->rootDir() + "/news").exists());

    // A key file of mode 0644 is repaired and kept.
    test::await(store->write(news, "b", "kept"));
    const QString id2 = test::await(store->keyId());
    ::chmod(QFile::encodeName(store->keyPath()).constData(), 0644);
    EXPECT_EQ(test::await(store->keyId()), id2);
    EXPECT_EQ(modeOf(store->keyPath()), 0600u);
    EXPECT_EQ(test::await(store->read(news, "b")).value_or(""), "kept");

    // A short key file is waited for, then replaced.
    QFile f(store->keyPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One byte short of the 32 a key needs.
    f.write(QByteArray(31, 'k'));
    f.close();
    const QString id3 = test::await(store->keyId());
    EXPECT_NE(id3, id2);
    EXPECT_EQ(keyBytes().size(), 32);
}

TEST_F(FileMediaStoreTest, SealedPartitionsTakeOnlySealedBytes) {
    EXPECT_TRUE(failsWith<MediaStateError>(store->write(im, "m", sealedBlob(50), "10001"),
                                           saying<MediaStateError>("im stores sealed bytes only")));
    // Long enough and with an accepted cipher byte, so the version byte alone causes the refusal.
    QByteArray wrongVersion = sealedBlob(60);
    wrongVersion[1] = 0x02;
    EXPECT_TRUE(failsWith<MediaStateError>(store->write(im, "m", wrongVersion, "10001")));
    EXPECT_EQ(test::await(store->write(im, "m", sealedBlob(51), "10001")), 51);

    auto part = test::await(store->openPart(im, "p", "10001"));
    // 60 bytes pass the size rule but not the header rule. add and close accept them; the check
    // comes at commit, which also removes the part file.
    part->add(QByteArray(60, 'z'));
    test::await(part->close());
    EXPECT_TRUE(failsWith<MediaStateError>(part->commit(), saying<MediaStateError>("sealed partition: not sealed bytes")));
    EXPECT_FALSE(QFile::exists(part->partPath()));
}

TEST_F(FileMediaStoreTest, PartWritesInChunksAndFollowsItsStates) {
    auto part = test::await(store->openPart(news, "big"));
    QByteArray data(kMediaChunk * 5 / 2, '\0');
    // 31 is odd, so the pattern runs through all 256 byte values before it repeats, and lost or
    // swapped bytes show up in the comparison.
    for (qsizetype i = 0; i < data.size(); ++i) data[i] = char(i * 31);
    part->add(data);
    EXPECT_EQ(part->queuedBytes(), data.size());
    test::await(part->drained());
    EXPECT_EQ(part->queuedBytes(), kMediaChunk / 2);  // the half chunk waits in the buffer
    // Only the two full chunks have reached the file; the remaining half follows with close.
    EXPECT_EQ(QFileInfo(part->partPath()).size(), 2 * kMediaChunk);

    // The refused commit leaves the part usable, as the close right after it still returns the
    // full size.
    EXPECT_TRUE(failsWith<MediaStateError>(part->commit(), saying<MediaStateError>("not closed")));
    EXPECT_EQ(test::await(part->close()), data.size());
    part->add("ignored after close");
    EXPECT_EQ(test::await(part->readAll()), data);
    EXPECT_EQ(test::await(part->commit()), data.size());
    EXPECT_FALSE(QFile::exists(part->partPath()));
    EXPECT_EQ(test::await(store->read(news, "big")).value_or(""), data);
    EXPECT_TRUE(failsWith<MediaStateError>(part->close(), saying<MediaStateError>("discarded")));
    test::await(part->discard());  // nothing more after commit
    EXPECT_TRUE(test::await(store->read(news, "big")).has_value());

    auto gone = test::await(store->openPart(news, "gone"));
    gone->add("abc");
    test::await(gone->close());
    // The part's file vanishes between close and commit. The commit has to fail and leave no entry
    // behind.
    ASSERT_TRUE(QFile::remove(gone->partPath()));
    EXPECT_TRUE(failsWith<FileSystemError>(gone->commit(), saying<FileSystemError>("part replaced")));
    EXPECT_FALSE(test::await(store->read(news, "gone")).has_value());

    auto dropped = test::await(store->openPart(news, "dropped"));
    dropped->add("abc");
    test::await(dropped->discard());
    // A second discard is allowed, so cleanup code need not know whether one already ran.
    test::await(dropped->discard());
    EXPECT_FALSE(QFile::exists(dropped->partPath()));
}

TEST_F(FileMediaStoreTest, FailedChunkWriteDiscardsThePartOnClose) {
    auto part = test::await(store->openPart(news, "toolarge"));
    // A file-size limit makes the write of the first chunk fail (EFBIG instead of a signal).
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered; with the hard limit untouched the process may raise it
    // again. The limit holds for the whole process, so it is restored before the checks.
    small.rlim_cur = 256 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    part->add(QByteArray(kMediaChunk * 2, 'q'));
    // Waits while the small limit is still in force, as the queued chunks are written behind add.
    // It returns although the write failed.
    test::await(part->drained());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    // The failure is remembered and the queued bytes are dropped; close is where the caller gets
    // the exception.
    EXPECT_TRUE(part->hasError());
    EXPECT_EQ(part->queuedBytes(), 0);
    part->add("ignored after an error");
    EXPECT_TRUE(failsWith<FileSystemError>(part->close()));
    EXPECT_FALSE(QFile::exists(part->partPath()));
    EXPECT_FALSE(test::await(store->read(news, "toolarge")).has_value());
}

TEST_F(FileMediaStoreTest, ListsAndSweeps) {
    test::await(store->write(news, "k1", "1"));
    test::await(store->write(news, "k2", "2"));
    const auto namer = test::await(store->fileNamer(news));
    EXPECT_EQ(test::await(store->listFileNames(news)), (QSet<QString>{namer("k1"), namer("k2")}));
    EXPECT_THROW(namer(""), MediaArgumentError);
    // A name that doesn't have the form of a derived one is refused, so "../x.bin" can't reach a
    // file outside the partition.
    EXPECT_TRUE(failsWith<MediaArgumentError>(store->deleteFileName(news, "../x.bin"), saying<MediaArgumentError>("fileName")));
    EXPECT_TRUE(test::await(store->deleteFileName(news, namer("k2"))));
    EXPECT_EQ(test::await(store->listFileNames(news)), QSet<QString>{namer("k1")});

    // A part left open for more than an hour goes; an entry of the same age stays.
    QString stale;
    {
        // The inner scope destroys the part without close or discard, and its file stays behind,
        // as after a crash.
        auto part = test::await(store->openPart(news, "k3"));
        part->add("half");
        stale = part->partPath();
    }
    ASSERT_TRUE(QFile::exists(stale));
    auto fresh = test::await(store->openPart(news, "k4"));
    age(stale, 7200);
    age(pathOf(news, "k1", ""), 7200);
    // Of three candidates only one goes: k4's part is too young, and k1 is as old as the stale
    // part but is a finished entry.
    EXPECT_EQ(test::await(store->sweepParts(news)), 1);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh->partPath()));
    EXPECT_TRUE(test::await(store->read(news, "k1")).has_value());
    test::await(fresh->discard());

    // A directory with another layout version. The sweep removes it but leaves the plain file
    // beside it and the current root.
    QDir().mkpath(store->baseDir() + "/v0/news");
    QFile plain(store->baseDir() + "/notes.txt");
    plain.open(QIODevice::WriteOnly);
    plain.close();
    EXPECT_EQ(test::await(store->sweepOldLayouts()), 1);
    EXPECT_TRUE(QFile::exists(store->baseDir() + "/notes.txt"));
    EXPECT_TRUE(QDir(store->rootDir()).exists());
}

TEST_F(FileMediaStoreTest, BulkDeletions) {
    test::await(store->write(news, "k", "n"));
    test::await(store->write(avatar, "a", "1", "10001"));
    test::await(store->write(avatar, "b", "2", "10002"));
    // A partition that is no longer registered, holding the account's directory.
    const QString acct = mediaAccountDirName(keyBytes(), "10001");
    QDir().mkpath(store->rootDir() + "/retired/" + acct);

    QStringList keep;
    for (const auto& p : MediaPartitions::all()) keep << p.name;
    QStringList noIm = keep;
    noIm.removeAll("im");
    // A list without "im" is refused before anything is deleted, as the surviving "retired" folder
    // shows. It protects against an incomplete list wiping a partition in use.
    EXPECT_TRUE(failsWith<MediaArgumentError>(store->deleteUnregisteredPartitions(noIm)));
    EXPECT_TRUE(QDir(store->rootDir() + "/retired").exists());

    test::await(store->deleteAccount("10001"));
    // Account removal goes by directory name, so it also reaches partitions that are no longer
    // registered.
    EXPECT_FALSE(QDir(store->rootDir() + "/retired/" + acct).exists());
    EXPECT_FALSE(test::await(store->read(avatar, "a", "10001")).has_value());
    EXPECT_TRUE(test::await(store->read(avatar, "b", "10002")).has_value());
    EXPECT_TRUE(failsWith<MediaArgumentError>(store->deleteAccount(""), saying<MediaArgumentError>("sn")));

    EXPECT_EQ(test::await(store->deleteUnregisteredPartitions(keep)), 1);
    test::await(store->deleteScope(avatar, "10002"));
    EXPECT_FALSE(test::await(store->read(avatar, "b", "10002")).has_value());
    test::await(store->deletePartition(news));
    EXPECT_FALSE(test::await(store->read(news, "k")).has_value());
    // Writing again re-creates the removed directories.
    test::await(store->write(news, "k", "again"));
    EXPECT_EQ(test::await(store->read(news, "k")).value_or(""), "again");

    // Directories removed behind the store's back are made again on the next write.
    ASSERT_TRUE(QDir(store->rootDir() + "/news").removeRecursively());
    EXPECT_EQ(test::await(store->write(news, "k", "third")), 5);
    // The re-created directories get the private mode again, not the one the umask would leave.
    EXPECT_EQ(modeOf(QFileInfo(pathOf(news, "k", "")).path()), 0700u);

    test::await(store->deleteAll());
    EXPECT_FALSE(QDir(store->baseDir()).exists());
    EXPECT_FALSE(QFile::exists(store->keyPath()));
}

}  // namespace file_media_store_test_ns

}  // namespace zk
