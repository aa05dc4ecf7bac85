/*
 * Runs PlatformPC, DesktopTray and WindowForeground on a Linux host, with in-memory fakes standing
 * in for key storage, video frames, the file picker and the desktop shell. The PlatformPC cases
 * share a fixture that points the database directory at a temporary folder; a case that needs its
 * own device query, id deriver or storage builds a second PlatformPC from the same ports() helper.
 * Asynchronous calls return QCoro tasks, which test::await drives to a result. The fakes record
 * what reached them, so a case can check how often a port was used as well as what came back.
 */
#include "core/keep_captures.h"
#include "platform/media/ui/qt_camera_scan_controller.h"
#include "platform/desktop_tray.h"
#include "platform/host_facts.h"
#include "platform/files/file_system_error.h"
#include "platform/media/media_test_util.h"
#include "platform/media/mp4_test_fixture.h"
#include "platform/media/video_poster.h"
#include "platform/platform_pc.h"
#include "support/test_util.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Keeps a missing key (nullopt) apart from a key stored with an empty string, a difference the
// device key case relies on.
class MemorySecureStorage : public SecureKeyStorage {
public:
    QMap<QString, QString> items;
    // Counts calls to write(); putting an entry straight into items leaves it unchanged, so a case
    // can seed data without disturbing the count.
    int writes = 0;
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!items.contains(key)) co_return std::nullopt;
        co_return items.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++writes;
        items.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        items.remove(key);
        co_return;
    }
};

class PlatformPcTest : public ::testing::Test {
protected:
    // Arguments left out become empty ports, so a case names just the ones it exercises. The
    // directory always comes from m_dir, which must already be constructed.
    PlatformPC::Ports ports(PlatformPC::DeviceIdDeriver derive = {}, std::shared_ptr<SecureKeyStorage> storage = {},
                            PlatformPC::DeviceQuery query = {}) {
        PlatformPC::Ports p;
        p.deviceIdDeriver = std::move(derive);
        p.secureStorage = std::move(storage);
        p.deviceQuery = std::move(query);
        p.databasesDir = m_dir.path();
        return p;
    }
    // Must stay declared before m_pf: ports() reads its path while m_pf is being initialised, and
    // reverse destruction order lets m_pf go before the folder is deleted.
    QTemporaryDir m_dir;
    PlatformPC m_pf{ports()};
};

TEST_F(PlatformPcTest, DeviceInfoIsFetchedOnceAndSharedByConcurrentCallers) {
    int queries = 0;
    QStringList guids;
    // A coroutine lambda reaches its captures through the closure object, not through the
    // coroutine frame, so that object has to outlive the sleep below. The guid parameter is taken
    // by value and therefore lives in the frame.
    PlatformPC pf(ports(keepCaptures([&](QString guid) -> QCoro::Task<QString> {
                             guids << guid;
                             // Forces a real suspension. Without it the first fetch could finish
                             // inside ask(a), and the second caller would meet a finished result
                             // instead of one in flight.
                             co_await QCoro::sleepFor(std::chrono::milliseconds(10));
                             co_return QString::fromLatin1("id-of-") + guid;
                         }),
                         nullptr,
                         [&] {
                             ++queries;
                             return HostDeviceFacts{QStringLiteral("guid-1"), QStringLiteral("ThinkPad"),
                                                    QStringLiteral("desk"), QStringLiteral("12")};
                         }));
    // Both callers ask before the first fetch has finished.
    std::optional<DeviceInfo> a, b;
    auto ask = keepCaptures([&](std::optional<DeviceInfo>& out) -> QCoro::Task<> { out = co_await pf.getDeviceInfo(); });
    auto first = ask(a);
    auto second = ask(b);
    // Awaited in the opposite order to the calls, so the second caller must complete without the
    // test having waited for the first.
    test::await(std::move(second));
    test::await(std::move(first));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(test::await(pf.setDeviceInfo()), *a);
    // Checked after setDeviceInfo() as well, so three requests together cost one host query and
    // one id derivation.
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(guids, QStringList{QStringLiteral("guid-1")});
    // The deriver turns guid-1 into id-of-guid-1. The name Linux is not among the facts the query
    // returned; PlatformPC supplies it.
    EXPECT_EQ(*a, (DeviceInfo{QStringLiteral("id-of-guid-1"), 3, QStringLiteral("Linux"), QStringLiteral("ThinkPad"),
                               QStringLiteral("desk"), QStringLiteral("12")}));
}

TEST_F(PlatformPcTest, TheFirstStartsDatabaseIsMadeOffTheCallersThreadAndKeptOnce) {
    // A first start: the file and its schema are made while the caller's
    // thread goes on turning (its commits wait on the disk elsewhere).
    auto first = m_pf.initDb();
    // An unfinished task together with a closed database shows that initDb() returned before the
    // work was done, rather than doing it inline.
    EXPECT_FALSE(first.isReady());
    EXPECT_FALSE(m_pf.db().isOpen());
    ASSERT_NO_FATAL_FAILURE(test::await(std::move(first)));
    ASSERT_TRUE(m_pf.db().isOpen());
    m_pf.db().insertText(QStringLiteral("k"), "{\"a\":1}");
    // SQLite stores user_version in the database file and starts it at 0, so reading it back tells
    // whether the schema step recorded its version.
    auto st = m_pf.db().connection().prepare(QStringLiteral("PRAGMA user_version"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64(0), SqliteLocalDatabase::kSchemaVersion);
    // Later calls keep the open connection and what it wrote.
    ASSERT_NO_FATAL_FAILURE(test::await(m_pf.initDb()));
    EXPECT_TRUE(m_pf.db().get(QStringLiteral("k")).has_value());
}

TEST_F(PlatformPcTest, DeviceInfoFallbacks) {
    // This deriver captures nothing, so it needs no keepCaptures wrapper. The throwing query must
    // not escape getDeviceInfo(): the caller gets a complete record of placeholders instead.
    PlatformPC pf(ports([](QString g) -> QCoro::Task<QString> { co_return g; }, nullptr,
                        []() -> HostDeviceFacts { throw std::runtime_error("no dmi"); }));
    const DeviceInfo failed = test::await(pf.getDeviceInfo());
    EXPECT_EQ(failed, (DeviceInfo{QString(), 3, QStringLiteral("Unknown"), QStringLiteral("unknown"),
                                  QStringLiteral("unknown"), QStringLiteral("0.0.0")}));
    // Here the query succeeds but has nothing to report. The osName tells the two cases apart:
    // Unknown after a throw, Linux after empty facts, while the version falls back to 0.0.0 in
    // both.
    PlatformPC noGuid(ports({}, nullptr, [] { return HostDeviceFacts{}; }));
    const DeviceInfo empty = test::await(noGuid.getDeviceInfo());
    EXPECT_TRUE(empty.deviceId.isEmpty());
    EXPECT_EQ(empty.osName, QStringLiteral("Linux"));
    EXPECT_EQ(empty.osVersion, QStringLiteral("0.0.0"));
}

TEST_F(PlatformPcTest, DeviceKeyIsMadeOnceAndReplacesAnEmptyItem) {
    auto storage = std::make_shared<MemorySecureStorage>();
    // read() will return an engaged optional holding an empty string, so testing the optional
    // alone would accept a useless key.
    storage->items.insert(QStringLiteral("_dk"), QString());
    PlatformPC pf(ports({}, storage));
    const QString key = test::await(pf.getOrCreateDeviceKey());
    // 32 bytes make 11 base64 groups of up to three bytes, and 11 * 4 = 44 characters including
    // one padding sign.
    EXPECT_EQ(key.size(), 44);
    EXPECT_EQ(QByteArray::fromBase64(key.toLatin1()).size(), 32);
    EXPECT_EQ(test::await(pf.getOrCreateDeviceKey()), key);
    // One write covers both calls: the first replaces the empty item and the second reads the
    // stored key back.
    EXPECT_EQ(storage->writes, 1);
}

TEST_F(PlatformPcTest, ImageWithoutACodeAnswersEmpty) {
    // No file exists at this path; the failure to load an image ends as an empty string, not as an
    // exception.
    EXPECT_EQ(test::await(m_pf.analyzeBarcodesImage(m_dir.filePath(QStringLiteral("missing.png")))), QString());
}

TEST_F(PlatformPcTest, ThisHostsFacts) {
    EXPECT_EQ(m_pf.hostName(), QStringLiteral("linux"));
    EXPECT_FALSE(m_pf.supportsPush());
    EXPECT_EQ(m_pf.pushProvider(), QString());
    EXPECT_FALSE(test::await(m_pf.openPhotoSettings()));
    EXPECT_FALSE(test::await(m_pf.nativeOAuth()));
    const Json in = {{"a", 1}, {"platform", "macos"}, {"b", 2}};
    const Json out = withHostPlatform(in);
    // An existing platform entry is overwritten where it stands, between a and b, so the key order
    // of the object matters here. When the entry is absent, as in the next check, it is appended
    // at the end.
    EXPECT_EQ(out.dump(), R"({"a":1,"platform":"linux","b":2})");
    EXPECT_EQ(withHostPlatform(Json{{"a", 1}}).dump(), R"({"a":1,"platform":"linux"})");
    // The default QSize() is invalid (-1 by -1) and still has to give the same layout type as the
    // portrait and landscape sizes.
    for (const QSize s : {QSize(320, 640), QSize(1920, 1080), QSize()}) EXPECT_EQ(layoutTypeOf(s), 3);
    EXPECT_FALSE(test::await(hostArch()).isEmpty());
}

// Can produce four outcomes: a usable image, a null QImage, no image at all, or an exception.
class FakeGrabber : public VideoFrameGrabber {
public:
    std::optional<QImage> frame;
    bool fail = false;
    QStringList asked;
    QCoro::Task<std::optional<QImage>> firstFrame(QString path) override {
        asked << path;
        // Thrown inside a coroutine, so it surfaces when the task is awaited, not at the call. The
        // path has been recorded by then.
        if (fail) throw std::runtime_error("decoder gone");
        co_return frame;
    }
};

TEST_F(PlatformPcTest, VideoPosterIsASmallJpegOrNone) {
    auto grabber = std::make_shared<FakeGrabber>();
    m_pf.setVideoFrameGrabber(grabber);
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(Qt::blue);
    grabber->frame = frame;
    const auto poster = test::await(m_pf.videoPoster(QStringLiteral("/v/clip.mp4")));
    ASSERT_TRUE(poster);
    const QImage back = QImage::fromData(*poster, "JPEG");
    // 1920 / 6 = 320 and 1080 / 6 = 180: the frame is scaled down with its aspect ratio kept.
    EXPECT_EQ(back.size(), QSize(320, 180));
    EXPECT_EQ(grabber->asked, QStringList{QStringLiteral("/v/clip.mp4")});

    // From here three different failures, no frame, a null image and a throwing grabber, must each
    // end as an absent poster.
    grabber->frame.reset();
    EXPECT_FALSE(test::await(m_pf.videoPoster(QStringLiteral("/v/empty.mp4"))));
    grabber->frame = QImage();
    EXPECT_FALSE(test::await(m_pf.videoPoster(QStringLiteral("/v/null.mp4"))));
    grabber->fail = true;
    EXPECT_FALSE(test::await(m_pf.videoPoster(QStringLiteral("/v/broken.mp4"))));

    // The grabber works again and its log is cleared, so the backend flag is the one remaining
    // reason for a missing poster, and an empty log proves the grabber was not asked.
    grabber->fail = false;
    grabber->frame = frame;
    grabber->asked.clear();
    m_pf.setVideoBackendAvailable(false);
    EXPECT_FALSE(test::await(m_pf.videoPoster(QStringLiteral("/v/off.mp4"))));
    m_pf.setVideoBackendAvailable(true);
    EXPECT_TRUE(grabber->asked.isEmpty());
}

TEST_F(PlatformPcTest, VideoMetaFromTheMp4Header) {
    using namespace mp4_fixture;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        // EXPECT is needed here: the ASSERT macros return without a value, which does not compile
        // in a lambda that returns a path. The file is flushed and closed when f leaves scope,
        // before the path is read.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // The moov box follows the media data, so the reader has to step over mdat to find it.
    const QString clip = write(QStringLiteral("clip.mp4"),
                               ftyp() + box("mdat", QByteArray(256, 'x')) +
                                   box("moov", mvhd(600, 4500) + trak(tkhd(1920, 1080, 3), "vide")));
    // 4500 units at 600 per second are 7.5 seconds, reported as 8 and so not truncated. The two
    // sizes come back in the opposite order to the one passed to tkhd.
    EXPECT_EQ(test::await(m_pf.videoMeta(clip)), (VideoMeta{8, 1080, 1920}));
    // Read as an MP4 box size, the first four bytes give 0x6A6A6A6A, far more than the 100 bytes
    // present. Junk, a missing file and a directory must each give nullopt without throwing.
    EXPECT_EQ(test::await(m_pf.videoMeta(write(QStringLiteral("junk.mp4"), QByteArray(100, 'j')))), std::nullopt);
    EXPECT_EQ(test::await(m_pf.videoMeta(m_dir.filePath(QStringLiteral("missing.mp4")))), std::nullopt);
    EXPECT_EQ(test::await(m_pf.videoMeta(m_dir.path())), std::nullopt);
}

TEST_F(PlatformPcTest, ReadsAPickedFileWhole) {
    QByteArray bytes;
    // 7 shares no factor with 256, so the low byte runs through all 256 values, zero and line
    // breaks included, before repeating. Text translation or stopping at a zero byte would show
    // up.
    for (int i = 0; i < 200000; ++i) bytes.append(char(i * 7));
    const QString path = m_dir.filePath(QStringLiteral("picked.bin"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Unlike in a helper with its own scope, f is still alive during the read below, so buffered
    // bytes must be flushed here.
    f.close();
    EXPECT_EQ(test::await(m_pf.readPickedFileBytes(PickedFile{QStringLiteral("picked.bin"), path, bytes.size()})),
              bytes);
    const QString missing = path + QStringLiteral(".none");
    // The declared size of 0 must not be taken as an empty file: opening still has to fail, with
    // the path carried in the error.
    EXPECT_TRUE(media_test::failsWith<FileSystemError>(
        m_pf.readPickedFileBytes(PickedFile{QStringLiteral("e"), missing, 0}),
        [&](const FileSystemError& e) { return e.path() == missing; }));
}

TEST_F(PlatformPcTest, CameraScanSourceStartsIdleAndHasNoSettingsPage) {
    EXPECT_THROW(m_pf.createScanSource(false), std::runtime_error);  // no camera factory yet
    m_pf.setCameraFactory([](bool barcodes) { return std::make_unique<QtCameraScanController>(barcodes); });
    for (const bool barcodes : {false, true}) {
        auto source = m_pf.createScanSource(barcodes);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->state().get().phase, ScanSourcePhase::idle);
        // openSettings() yields a callable; the second pair of parentheses runs it and gives the
        // task that answers false.
        EXPECT_FALSE(test::await(source->openSettings()()));
        // Awaited while source is still alive, since the pointer is destroyed at the end of each
        // pass.
        test::await(source->dispose());
    }
}

TEST_F(PlatformPcTest, PushStreamsForwardThePushClient) {
    QObject context;
    QList<QVariantMap> foreground, opened;
    QStringList tokens;
    // The callbacks capture local lists by reference, so they must not be called once the test
    // body has ended.
    m_pf.onPushForeground(&context, [&](const QVariantMap& m) { foreground << m; });
    m_pf.onPushOpened(&context, [&](const QVariantMap& m) { opened << m; });
    m_pf.onPushTokenRefresh(&context, [&](const QString& t) { tokens << t; });
    const QVariantMap payload{{QStringLiteral("id"), 7}};
    // Signals are emitted directly on the push client. The lists are checked with no event loop
    // turn in between, so forwarding has to be synchronous.
    Q_EMIT m_pf.push()->pushForeground(payload);
    Q_EMIT m_pf.push()->pushOpened(payload);
    Q_EMIT m_pf.push()->tokenRefreshed(QStringLiteral("tok"));
    EXPECT_EQ(foreground, QList<QVariantMap>{payload});
    EXPECT_EQ(opened, QList<QVariantMap>{payload});
    EXPECT_EQ(tokens, QStringList{QStringLiteral("tok")});
}

// Ignores the type, extension and multiple-choice arguments and offers its whole map, which leaves
// cutting the list to one file to PlatformPC.
class FakePickerHost : public FilePickerHost {
public:
    QMap<QString, QByteArray> files;  // path -> bytes
    QCoro::Task<QList<PickedFile>> pick(PickFileType, QStringList, bool) override {
        QList<PickedFile> out;
        // QMap iterates in key order, not insertion order. The display name is the part of the
        // path after the last slash.
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            out << PickedFile{it.key().section(QLatin1Char('/'), -1), it.key(), it.value().size()};
        co_return out;
    }
    QCoro::Task<QByteArray> readBytes(PickedFile file) override { co_return files.value(file.path); }
};

TEST_F(PlatformPcTest, FilePickingGoesThroughTheHostPicker) {
    // Has to run before the hooks are set, because it checks the error given when no picker host
    // is installed.
    EXPECT_TRUE(media_test::failsWith<PlatformPickError>(
        m_pf.pickFiles(PickFileType::any), [](const PlatformPickError& e) { return e.code() == "unavailable"; }));
    auto host = std::make_shared<FakePickerHost>();
    host->files.insert(QStringLiteral("/p/notes.txt"), QByteArray("hello"));
    host->files.insert(QStringLiteral("/p/more.txt"), QByteArray("world"));
    QStringList notes;
    m_pf.setFilePickerHooks(host, {}, [&](const QString& m) { notes << m; });
    const auto picked = test::await(m_pf.pickFiles(PickFileType::any));
    ASSERT_EQ(picked.size(), 1);  // one file unless several are allowed
    // /p/more.txt sorts before /p/notes.txt, so the single file kept is the one inserted second.
    EXPECT_EQ(picked[0].bytes, QByteArray("world"));
    EXPECT_EQ(picked[0].extension, QStringLiteral("txt"));
    PickOptions many;
    many.allowMultiple = true;
    EXPECT_EQ(test::await(m_pf.pickFiles(PickFileType::any, many)).size(), 2);
    m_pf.notifyImageConvertFail(QStringLiteral("bad image"));
    EXPECT_EQ(notes, QStringList{QStringLiteral("bad image")});
}

class FakeShell : public DesktopShellHost {
public:
    QList<DesktopTrayMenu> shown;
    // Returned by both autostart calls whatever state was requested, which lets a case simulate a
    // refusal.
    bool autostartAnswer = false;
    QCoro::Task<> showTrayMenu(DesktopTrayMenu menu) override {
        shown << menu;
        co_return;
    }
    QCoro::Task<bool> autostartEnabled() override { co_return autostartAnswer; }
    QCoro::Task<bool> setAutostart(bool) override { co_return autostartAnswer; }
};

TEST(DesktopTrayTest, SendsChangedMenusOnlyWhileReady) {
    auto shell = std::make_shared<FakeShell>();
    QStringList diags;
    // Counts above 99 build the same menu.
    DesktopTray tray(
        shell, [](int n) { return DesktopTrayMenu{std::min(n, 99), QStringLiteral("Zem Ko"), {}, {}}; },
        [&](const QString& what, const QString& code) { diags << what + QLatin1Char(':') + code; });
    test::await(tray.setUnread(3));
    EXPECT_TRUE(shell->shown.isEmpty());  // not ready: stored only
    EXPECT_EQ(tray.unread(), 3);
    tray.setReady(true);
    test::await(tray.setUnread(-5));
    EXPECT_EQ(tray.unread(), 0);
    test::await(tray.setUnread(120));
    test::await(tray.setUnread(150));
    // With the tray ready, -5 is clamped to 0 and sends one menu, and 120 sends one capped at 99.
    // 150 builds that same menu again, so nothing is sent.
    ASSERT_EQ(shell->shown.size(), 2);
    EXPECT_EQ(shell->shown[1].unread, 99);
    // Quitting blocks sending even though the tray is still marked ready; the change to 1 would
    // otherwise produce a third menu.
    tray.setQuitting(true);
    test::await(tray.setUnread(1));
    EXPECT_EQ(shell->shown.size(), 2);
    // The shell's false is passed back to the caller and also reported as one diagnostic, joined
    // by the lambda above as what:code.
    EXPECT_FALSE(test::await(tray.setAutostart(true)));
    EXPECT_EQ(diags, QStringList{QStringLiteral("autostart_set:on")});
    shell->autostartAnswer = true;
    // The answer means success, not the resulting state: switching off returns true and adds no
    // diagnostic.
    EXPECT_TRUE(test::await(tray.setAutostart(false)));
    EXPECT_EQ(diags.size(), 1);
}

TEST(WindowForegroundTest, FollowsTheApplicationState) {
    // Created while the application is not active, it says so at once.
    ASSERT_NE(qGuiApp->applicationState(), Qt::ApplicationActive);
    WindowForeground fg;
    EXPECT_FALSE(fg.value().get());
    for (const auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended}) {
        // Going active first makes each pass test a real change; otherwise a false left from the
        // previous state would satisfy the check.
        fg.onStateChanged(Qt::ApplicationActive);
        fg.onStateChanged(state);
        EXPECT_FALSE(fg.value().get());
    }
    fg.onStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(fg.value().get());
}

}  // namespace
}  // namespace zk
