#include "platform/files/app_temp_files.h"
#include "platform/files/file_system_error.h"

#include "support/test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zk {
namespace app_temp_files_test {

void touch(const QString& path, const QByteArray& data = "x", qint64 ageMs = 0) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.flush();  // a later flush would stamp the file anew
    if (ageMs > 0) {
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs), QFileDevice::FileModificationTime));
    }
    f.close();
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class AppTempFilesTest : public ::testing::Test {
protected:
    void SetUp() override { tempDir = temps.ensureTempDir(); }
    QString in(const QString& name) const { return tempDir + QLatin1Char('/') + name; }

    QTemporaryDir base;
    AppTempFiles temps{base.path()};
    QString tempDir;
};

TEST_F(AppTempFilesTest, PerUserDirectoryIsPrivateAndNeverALink) {
    EXPECT_EQ(tempDir, base.path() + QStringLiteral("/zemko-%1").arg(::getuid()));
    EXPECT_EQ(modeOf(tempDir), 0700u);
    ::chmod(QFile::encodeName(tempDir).constData(), 0777);
    temps.ensureTempDir();
    EXPECT_EQ(modeOf(tempDir), 0700u);

    const QString p = temps.newTempPath(QStringLiteral("vtx_"), QStringLiteral(".mp4"));
    EXPECT_EQ(QFileInfo(p).absolutePath(), tempDir);
    EXPECT_TRUE(QFileInfo(p).fileName().startsWith(QStringLiteral("vtx_")));
    EXPECT_TRUE(p.endsWith(QStringLiteral(".mp4")));

    // Someone planted a link where the directory goes: refused, its target untouched.
    QTemporaryDir otherBase;
    QTemporaryDir victim;
    ::chmod(QFile::encodeName(victim.path()).constData(), 0755);
    AppTempFiles planted(otherBase.path());
    ASSERT_TRUE(QFile::link(victim.path(), planted.tempDirPath()));
    EXPECT_THROW(planted.ensureTempDir(), FileSystemError);
    EXPECT_THROW(planted.newTempPath(QStringLiteral("ocr_")), FileSystemError);
    EXPECT_EQ(modeOf(victim.path()), 0755u);

    // A directory of another user under our name is refused too.
    if (::getuid() == 0) {
        AppTempFiles foreign(otherBase.filePath(QStringLiteral("x")));
        QDir().mkpath(foreign.tempDirPath());
        ASSERT_EQ(::chown(QFile::encodeName(foreign.tempDirPath()).constData(), 65534, 65534), 0);
        EXPECT_THROW(foreign.ensureTempDir(), FileSystemError);
    }
}

TEST_F(AppTempFilesTest, OnlyAppEntriesDirectlyInTheDirectoryAreReleasable) {
    QTemporaryDir elsewhere;
    ASSERT_NO_FATAL_FAILURE(touch(elsewhere.filePath(QStringLiteral("voice_1"))));
    const QList<std::pair<QString, bool>> cases{
        {in(QStringLiteral("voice_1.m4a")), true},
        {in(QStringLiteral("imshare_x")), true},
        {in(QStringLiteral("notes.txt")), false},
        {elsewhere.filePath(QStringLiteral("voice_1")), false},
        {in(QStringLiteral("../voice_1")), false},
        {in(QStringLiteral("./voice_1")), false},
        {QStringLiteral("voice_1"), false},
        {QString(), false},
    };
    for (const auto& [path, ok] : cases) EXPECT_EQ(temps.isReleasableAppTemp(path), ok) << path.toStdString();
}

TEST_F(AppTempFilesTest, ReleaseDeletesAppEntriesAndRefusesOthers) {
    QDir(tempDir).mkpath(QStringLiteral("imshare_1/deep"));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("imshare_1/deep/f"))));
    test::await(temps.releaseAppTemp(in(QStringLiteral("imshare_1"))));
    EXPECT_FALSE(QFileInfo::exists(in(QStringLiteral("imshare_1"))));

    QTemporaryDir elsewhere;
    ASSERT_NO_FATAL_FAILURE(touch(elsewhere.filePath(QStringLiteral("voice_keep"))));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("keep.txt"))));
    test::await(temps.releaseAppTemp(elsewhere.filePath(QStringLiteral("voice_keep"))));
    test::await(temps.releaseAppTemp(in(QStringLiteral("keep.txt"))));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("voice_keep"))));
    EXPECT_TRUE(QFileInfo::exists(in(QStringLiteral("keep.txt"))));
    EXPECT_TRUE(temps.pendingDeletes().isEmpty());

    // A link named like an app entry goes itself; what it points at stays.
    QDir(elsewhere.path()).mkdir(QStringLiteral("data"));
    ASSERT_NO_FATAL_FAILURE(touch(elsewhere.filePath(QStringLiteral("data/precious"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("data")), in(QStringLiteral("imshare_link"))));
    test::await(temps.releaseAppTemp(in(QStringLiteral("imshare_link"))));
    EXPECT_FALSE(QFileInfo(in(QStringLiteral("imshare_link"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("data/precious"))));
}

// Makes a file undeletable even for root; false where the file system will not.
bool setImmutable(const QString& path, bool on) {
    return QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}

TEST_F(AppTempFilesTest, FailedDeletionsAreQueuedAndRetried) {
    const QString stuck = in(QStringLiteral("voice_stuck"));
    ASSERT_NO_FATAL_FAILURE(touch(stuck));
    if (!setImmutable(stuck, true)) GTEST_SKIP() << "cannot make a file undeletable here";
    test::await(temps.releaseAppTemp(stuck));
    EXPECT_EQ(temps.pendingDeletes(), QStringList{stuck});
    EXPECT_TRUE(temps.watching());

    // Still stuck: the next release keeps it queued.
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("ocr_1"))));
    test::await(temps.releaseAppTemp(in(QStringLiteral("ocr_1"))));
    EXPECT_EQ(temps.pendingDeletes(), QStringList{stuck});

    ASSERT_TRUE(setImmutable(stuck, false));
    temps.handleAppResumed();
    ASSERT_TRUE(test::spinUntil([&] { return temps.pendingDeletes().isEmpty(); }));
    EXPECT_FALSE(QFileInfo::exists(stuck));
    EXPECT_FALSE(temps.watching());
}

TEST_F(AppTempFilesTest, ClearAndMeasure) {
    const qint64 hour = 3600 * 1000;
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("voice_a")), "12345"));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("imv_recent.mp4")), "1", 10 * 60 * 1000));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("imv_old.mp4")), "1", 2 * hour));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("vtx_old.mp4")), "1", 2 * hour));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("other.bin")), "123456789"));
    QDir(tempDir).mkpath(QStringLiteral("imshare_d/sub"));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("imshare_d/a")), "123"));
    ASSERT_NO_FATAL_FAILURE(touch(in(QStringLiteral("imshare_d/sub/b")), "4567"));
    QTemporaryDir elsewhere;
    ASSERT_NO_FATAL_FAILURE(touch(elsewhere.filePath(QStringLiteral("big")), QByteArray(1000, 'x')));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("big")), in(QStringLiteral("voice_link"))));

    EXPECT_FALSE(AppTempFiles::isStaleVideoTemp(QFileInfo(in(QStringLiteral("imv_recent.mp4")))));
    EXPECT_TRUE(AppTempFiles::isStaleVideoTemp(QFileInfo(in(QStringLiteral("imv_old.mp4")))));
    EXPECT_FALSE(AppTempFiles::isStaleVideoTemp(QFileInfo(in(QStringLiteral("imv_missing")))));

    // voice 5 + imv 1 + 1 + vtx 1 + imshare 3 + 4; links and other names count nothing.
    EXPECT_EQ(test::await(temps.tempDirBytes()), 15);

    test::await(temps.clearTempDir());
    QStringList left = QDir(tempDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("imv_recent.mp4"), QStringLiteral("other.bin"),
                                 QStringLiteral("voice_link")}));
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("big"))));

    AppTempFiles none(base.filePath(QStringLiteral("missing")));
    EXPECT_EQ(test::await(none.tempDirBytes()), 0);
    test::await(none.clearTempDir());
}

}  // namespace app_temp_files_test
}  // namespace zk
