/*
 * Follows a video from raw bytes to a playable file: the extension is chosen from content, name
 * and MIME type, the bytes go to a temporary file, a player is made for its path, and disposing
 * the video releases both. FakePlayer and folderHost stand in for the player and the temporary
 * directory and record what was disposed and released. The last test reads a file directly through
 * a video source, including the errors after closing and for a missing file.
 */
#include "platform/media/video_playback.h"

#include "core/keep_captures.h"
#include "platform/files/file_system_error.h"
#include "media_test_util.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

namespace zk {
namespace video_playback_test_ns {

// Shared between the test and the player, so the counts can still be read after the player is
// gone.
struct PlayerLog {
    int disposed = 0;
    QString path;
};

class FakePlayer : public VideoPlayer {
public:
    explicit FakePlayer(std::shared_ptr<PlayerLog> log) : m_log(std::move(log)) {}
    QCoro::Task<> dispose() override {
        // Counts every call, so a second dispose that got through would show as 2.
        ++m_log->disposed;
        co_return;
    }
    VideoPlayerReading reading() const override { return {}; }
    void setOnChange(std::function<void()>) override {}
    void setOnFrame(std::function<void(const QImage&)>) override {}
    void play() override {}
    void pause() override {}
    void seek(qint64) override {}
    void setVolume(double) override {}

private:
    std::shared_ptr<PlayerLog> m_log;
};

// The app's temporary directory stand-in: a plain folder, released by deleting.
VideoTempHost folderHost(const QString& dir, QStringList* released = nullptr) {
    VideoTempHost h;
    // The directory is captured by value because callers pass a temporary string. The released
    // pointer is kept as it is, so that list must outlive the host.
    h.ensureDir = [dir] { return dir; };
    // A coroutine does not copy its lambda's captures into its frame. This one never suspends, so
    // it uses released only while the closure is still there.
    h.release = [released](QString path) -> QCoro::Task<> {
        if (released) released->append(path);
        QFile::remove(path);
        co_return;
    };
    return h;
}

// The literal is split after \x18 because the f of ftyp would otherwise be read as another hex
// digit. The explicit 8 keeps the leading zero bytes, and the brand then occupies bytes 8 to 11.
QByteArray mp4Head(const char* brand) { return QByteArray("\0\0\0\x18" "ftyp", 8) + brand + QByteArray(52, '\0'); }

using media_test::failsWith;

TEST(VideoPlaybackTest, SniffsContainersAndMapsMimeTypes) {
    const QByteArray ebml = QByteArray::fromHex("1a45dfa3");
    // Cutting the head to 11 bytes leaves the brand incomplete, so nothing is recognised. For
    // EBML, "webm" at offset 24 is found, while at offset 74 it is too far in and the answer is
    // mkv, the same as for a bare signature. RIFF counts only with "AVI " after the size.
    const struct {
        QByteArray head;
        std::optional<QString> want;
    } sniff[] = {
        {mp4Head("isom"), "mp4"},       {mp4Head("qt  "), "mov"},      {mp4Head("M4VH"), "m4v"},
        {mp4Head("3g2a"), "3g2"},       {mp4Head("3gp5"), "3gp"},      {mp4Head("3gg6"), "3gp"},
        {mp4Head("zzzz"), "mp4"},       {mp4Head("isom").left(11), std::nullopt},
        {ebml + QByteArray(20, '\0') + "webm", "webm"}, {ebml + QByteArray(70, '\0') + "webm", "mkv"},
        {ebml, "mkv"},                  {QByteArray("RIFF\0\0\0\0AVI ", 12), "avi"},
        {QByteArray("RIFF\0\0\0\0WAVE", 12), std::nullopt}, {QByteArray(), std::nullopt},
    };
    for (const auto& c : sniff) EXPECT_EQ(sniffVideoExt(c.head), c.want) << c.head.toHex().toStdString();
    EXPECT_EQ(videoExtOfMime("VIDEO/QuickTime"), QStringLiteral("mov"));
    EXPECT_EQ(videoExtOfMime("video/avi"), QStringLiteral("avi"));
    EXPECT_EQ(videoExtOfMime("video/mpeg"), std::nullopt);
    for (const char* ext : {"mp4", "mov", "m4v", "3gp", "3g2", "webm", "mkv", "avi"})
        EXPECT_EQ(videoExtOfMime(videoMimeOfExt(ext)), QString::fromLatin1(ext));
    // Extensions are matched by case, so "MOV" falls back to video/mp4 just like the unknown
    // "flv", whereas MIME types above match in mixed case.
    EXPECT_EQ(videoMimeOfExt("MOV"), QStringLiteral("video/mp4"));
    EXPECT_EQ(videoMimeOfExt("flv"), QStringLiteral("video/mp4"));
}

TEST(VideoPlaybackTest, PlayableExtensionPrefersContentThenNameThenMime) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString name, mime, want;
    };
    // Content comes first, then the name, then the MIME type, and mp4 when none helps. WebM
    // content is recognised but not playable, so the name decides: a.mov gives mov. A name ending
    // in a dot has no extension, which lets the MIME type through.
    const QList<Case> cases = {
        {"mov content beats mp4 name", mp4Head("qt  "), "clip.mp4", "", "mov"},
        {"unknown content, upper-case name", "junk", "CLIP.M4V", "video/mp4", "m4v"},
        {"mime with parameters", "junk", "", " video/3gpp2 ; codecs=x", "3g2"},
        {"webm content is not playable, name wins", QByteArray::fromHex("1a45dfa3") + "webm", "a.mov", "", "mov"},
        {"name ending in a dot", "junk", "clip.", "video/quicktime", "mov"},
        {"blank name", "junk", "   ", "", "mp4"},
        {"nothing usable", "junk", "notes.txt", "text/plain", "mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(playableVideoExt(c.bytes, c.name, c.mime), c.want) << c.what;
    EXPECT_EQ(sniffVideoExt(mp4Head("3gg6")), "3gp");
    EXPECT_EQ(sniffVideoExt(QByteArray("RIFF\0\0\0\0AVI ", 12)), "avi");
    EXPECT_FALSE(sniffVideoExt("abc").has_value());
}

TEST(VideoPlaybackTest, BytesGoToAPrivateFileReleasedOnDispose) {
    QTemporaryDir base;
    QStringList released;
    auto log = std::make_shared<PlayerLog>();
    VideoPlayerFactory factory = [log](const QString& path) -> std::unique_ptr<VideoPlayer> {
        log->path = path;
        return std::make_unique<FakePlayer>(log);
    };
    const QByteArray bytes = mp4Head("isom") + QByteArray(1000, 'v');
    // The content says mp4 and the name says MOV, so the suffix checked below also proves that
    // content wins here.
    auto video = test::await(openVideoBytesIo(bytes, "clip.MOV", "", folderHost(base.path(), &released), factory));
    ASSERT_TRUE(video);
    const QFileInfo info(log->path);
    EXPECT_TRUE(info.fileName().startsWith("imv_"));
    EXPECT_EQ(info.suffix(), "mp4");
    EXPECT_EQ(info.absolutePath(), QDir(base.path()).absolutePath());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(log->path).constData(), &st), 0);
    // The mask drops the file type and keeps the permission bits: the owner alone may read and
    // write.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    QFile f(log->path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    f.close();

    test::await(video->dispose());
    // The second call must change nothing; the counts below stay at one.
    test::await(video->dispose());
    EXPECT_EQ(log->disposed, 1);
    EXPECT_EQ(released, QStringList{log->path});
    EXPECT_FALSE(QFile::exists(log->path));
}

TEST(VideoPlaybackTest, FailingPlayerDeletesTheFile) {
    QTemporaryDir base;
    QString seen;
    VideoPlayerFactory broken = [&seen](const QString& path) -> std::unique_ptr<VideoPlayer> {
        // The path is noted before the throw. The caller gets no video to dispose, so the opening
        // call has to delete the file itself.
        seen = path;
        throw std::runtime_error("no decoder");
    };
    EXPECT_TRUE(failsWith<std::runtime_error>(openVideoBytesIo("data", "a.mp4", "", folderHost(base.path()), broken)));
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_FALSE(QFile::exists(seen));
}

TEST(VideoPlaybackTest, DisposeWaitsForTheFirstAndReleasesOnce) {
    auto log = std::make_shared<PlayerLog>();
    int releases = 0;
    PlayableVideo video(std::make_shared<FakePlayer>(log), keepCaptures([&releases]() -> QCoro::Task<> {
        ++releases;
        // The pause keeps the first dispose unfinished while the second one is called.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    }));
    auto first = video.dispose();
    auto second = video.dispose();
    // Awaited in reverse order on purpose: the second must complete without anyone having awaited
    // the first.
    test::await(std::move(second));
    test::await(std::move(first));
    EXPECT_EQ(log->disposed, 1);
    EXPECT_EQ(releases, 1);
}

TEST(VideoPlaybackTest, SourceReadsAndClosesOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pick.mp4");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0123456789");
    f.close();
    auto src = test::await(openVideoSourceImpl(path));
    EXPECT_EQ(src->length(), 10);
    // Offset 4, three bytes.
    EXPECT_EQ(src->readAt(4, 3), "456");
    test::await(src->close());
    // Closing twice is allowed, but reading after closing throws.
    test::await(src->close());
    EXPECT_THROW(src->readAt(0, 1), FileSystemError);
    EXPECT_TRUE(failsWith<FileSystemError>(openVideoSourceImpl(dir.filePath("missing.mp4"))));
}

}  // namespace video_playback_test_ns

}  // namespace zk
