// The chat media temporary files: the video and share sweeps act only on the
// app's own directory (an equally named entry elsewhere under the system's
// temporary directory stays), by age; sharing writes into a fresh share
// directory kept for ten minutes, and a host without a share sheet saves.
#include "services/chat/im/im_media_share.h"

#include "core/translator.h"
#include "platform/files/app_temp_files.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>

namespace zk {
namespace {

// Sets an entry's modification time (files and directories) to now - ageSecs.
void age(const QString& path, const QDateTime& now, qint64 ageSecs) {
    const qint64 t = now.toSecsSinceEpoch() - ageSecs;
    struct timespec times[2] = {{time_t(t), 0}, {time_t(t), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

QString makeFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    return path;
}

QString makeDir(const QString& path) {
    EXPECT_TRUE(QDir().mkpath(path));
    makeFile(path + QStringLiteral("/inside.bin"));
    return path;
}

class ImMediaShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.isValid());
        temp = std::make_unique<AppTempFiles>(base.path());
        dir = temp->ensureTempDir();
    }
    QTemporaryDir base;
    std::unique_ptr<AppTempFiles> temp;
    QString dir;
    QDateTime now = QDateTime::currentDateTime();
};

TEST_F(ImMediaShareTest, SweepsTakeOnlyTheAppsOwnStaleEntries) {
    struct Entry {
        QString path;
        bool dir;
        qint64 ageSecs;
        bool goneAfterVideo;
        bool goneAfterShareKeep;  // the sweep at the start of a share (600 s)
        bool goneAfterShareAll;   // the sweep at the engine's start
    };
    const QString other = base.path();  // beside the app's directory: another program's
    std::vector<Entry> entries = {
        {dir + "/imv_old.mp4", false, 3601, true, true, true},
        {dir + "/imv_new.mp4", false, 3500, false, false, false},
        {dir + "/imshare_keep", true, 599, false, false, true},
        {dir + "/imshare_old", true, 600, false, true, true},
        {dir + "/imshare_file", false, 9000, false, false, false},  // a file, not a share directory
        {dir + "/imv_dir", true, 9000, false, false, false},         // a directory, not a video copy
        {other + "/imv_foreign.mp4", false, 9000, false, false, false},
        {other + "/imshare_foreign", true, 9000, false, false, false},
    };
    for (const Entry& e : entries) {
        e.dir ? makeDir(e.path) : makeFile(e.path);
        ASSERT_NO_FATAL_FAILURE(age(e.path, now, e.ageSecs));
    }
    // A link to another program's entry is not followed.
    ASSERT_TRUE(QFile::link(other + "/imshare_foreign", dir + "/imshare_link"));

    test::await(sweepVideoTemp(temp.get()));
    for (const Entry& e : entries) EXPECT_EQ(!QFileInfo::exists(e.path), e.goneAfterVideo) << "video " << e.path.toStdString();
    test::await(sweepShareTemp(temp.get(), ImMediaShare::kShareKeepMs, now));
    for (const Entry& e : entries)
        EXPECT_EQ(!QFileInfo::exists(e.path), e.goneAfterShareKeep) << "keep " << e.path.toStdString();
    test::await(sweepShareTemp(temp.get()));
    for (const Entry& e : entries) EXPECT_EQ(!QFileInfo::exists(e.path), e.goneAfterShareAll) << "all " << e.path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(other + "/imshare_foreign/inside.bin"));
    EXPECT_TRUE(QFileInfo(dir + "/imshare_link").isSymLink());

    // Without the directory, or without the owner, nothing happens and nothing fails.
    test::await(sweepVideoTemp(nullptr));
    QDir(dir).removeRecursively();
    test::await(sweepShareTemp(temp.get()));
}

TEST_F(ImMediaShareTest, AHostWithoutAShareSheetSavesUnderTheSanitisedName) {
    QStringList toasts;
    QStringList saved;
    bool fail = false;
    ImMediaShareDeps deps;
    deps.temp = temp.get();
    deps.saveFile = [&](QByteArray, QString name) -> QCoro::Task<QString> {
        if (fail) throw std::runtime_error("disk full");
        saved << name;
        co_return name == QLatin1String("quiet.bin") ? QString() : QStringLiteral("/downloads/") + name;
    };
    deps.toast = [&](const QString& text, bool failed) { toasts << (failed ? "!" : "") + text; };
    ImMediaShare share(deps);
    EXPECT_FALSE(share.canShareFiles());
    EXPECT_EQ(share.buttonLabel(zk::tr(QStringLiteral("msg_open_other_app"))), zk::tr(QStringLiteral("msg_save")));

    test::await(share.shareBytes("abc", "video/mp4", "../a/b.mp4"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_FALSE(saved[0].contains('/')) << saved[0].toStdString();
    test::await(share.shareBytes("abc", "", "quiet.bin"));
    fail = true;
    test::await(share.shareBytes("abc", "", "x.bin"));
    const QStringList want = {
        zk::tr(QStringLiteral("msg_saved_at"), {{QStringLiteral("path"), QStringLiteral("/downloads/") + saved[0]}}),
        zk::tr(QStringLiteral("msg_saved")),
        "!" + zk::tr(QStringLiteral("msg_save_failed")),
    };
    EXPECT_EQ(toasts, want);
}

TEST_F(ImMediaShareTest, ASharedFileStaysTenMinutesInItsOwnDirectory) {
    test::ManualTime time;
    struct Shared {
        QString path, mime, name;
    };
    QList<Shared> shared;
    bool sheetOk = true;
    QStringList toasts;
    ImMediaShareDeps deps;
    deps.temp = temp.get();
    deps.clock = &time.clock;
    deps.oneShot = time.source().oneShot;
    deps.shareFile = [&](QString path, QString mime, QString name) -> QCoro::Task<bool> {
        shared << Shared{path, mime, name};
        co_return sheetOk;
    };
    deps.toast = [&](const QString& text, bool failed) { toasts << (failed ? "!" : "") + text; };
    ImMediaShare share(deps);
    ASSERT_TRUE(share.canShareFiles());
    EXPECT_EQ(share.buttonLabel(zk::tr(QStringLiteral("msg_open_other_app"))), zk::tr(QStringLiteral("msg_open_other_app")));

    test::await(share.shareBytes("video", "", "clip.mp4"));
    ASSERT_EQ(shared.size(), 1);
    const QFileInfo file(shared[0].path);
    EXPECT_EQ(file.fileName(), "clip.mp4");
    EXPECT_EQ(shared[0].mime, "");
    EXPECT_TRUE(file.absolutePath().startsWith(dir + "/imshare_")) << file.absolutePath().toStdString();
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(toasts.isEmpty());
    time.advance(ImMediaShare::kShareKeepMs - 1);
    EXPECT_TRUE(file.exists());
    time.advance(1);
    ASSERT_TRUE(test::spinUntil([&] { return !QFileInfo::exists(file.absolutePath()); }));

    // A refused sheet releases the directory at once and tells it.
    sheetOk = false;
    test::await(share.shareBytes("video", "video/mp4", "clip.mp4"));
    ASSERT_EQ(shared.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(shared[1].path).absolutePath()));
    EXPECT_EQ(toasts, QStringList{"!" + zk::tr(QStringLiteral("chat_save_failed"))});
}

}  // namespace
}  // namespace zk
