// The media backend's player behind the kit's ports: over a scripted backend
// player, and once over the real backend when its module loads here.
#include "services/media/backend_players.h"
#include "services/media/backend_voice_record_engine.h"

#include "core/kv_box.h"
#include "core/video_volume_prefs.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/app_voice_playback.h"
#include "widgets/video_controls_state.h"
#include "widgets/voice_recorder_state.h"

#include "platform/files/app_temp_files.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace backend_players_test {

// Stands in for the backend's player. A test moves it with set(), and the commands the adapter
// sends are kept as text in a log, so both directions can be checked without media.
class ScriptedPlayer : public VideoPlayer {
public:
    // Shared with the test through a shared_ptr, because the adapter owns the player and may
    // destroy it. The calls and the dispose count can still be read after that.
    struct Log {
        QStringList calls;
        int disposed = 0;
    };
    explicit ScriptedPlayer(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    // Counts each call rather than guarding against repeats, so an adapter that forwarded dispose
    // twice would show up as a count of 2.
    QCoro::Task<> dispose() override {
        ++m_log->disposed;
        co_return;
    }
    VideoPlayerReading reading() const override { return r; }
    void setOnChange(std::function<void()> fn) override { onChange = std::move(fn); }
    void setOnFrame(std::function<void(const QImage&)> fn) override { onFrame = std::move(fn); }
    void play() override { m_log->calls << "play"; }
    void pause() override { m_log->calls << "pause"; }
    void seek(qint64 ms) override { m_log->calls << QStringLiteral("seek %1").arg(ms); }
    void setVolume(double v) override { m_log->calls << QStringLiteral("volume %1").arg(v); }
    // The reading is stored before the callback runs, since a listener that calls reading() from
    // inside it has to see the new values.
    void set(const VideoPlayerReading& next) {
        r = next;
        if (onChange) onChange();
    }

    VideoPlayerReading r;
    std::function<void()> onChange;
    std::function<void(const QImage&)> onFrame;

private:
    std::shared_ptr<Log> m_log;
};

// A factory that hands out scripted players and remembers the paths asked for.
struct Players {
    std::shared_ptr<ScriptedPlayer::Log> log = std::make_shared<ScriptedPlayer::Log>();
    QStringList opened;
    // Not owned: the player belongs to whoever called the factory. The pointer is not cleared when
    // that player goes away, so use it only while the port or clip under test still holds its
    // player.
    ScriptedPlayer* last = nullptr;
    bool refuse = false;
    VideoPlayerFactory factory() {
        // The function captures this Players object, which must outlive every adapter given the
        // factory.
        return [this](const QString& path) -> std::unique_ptr<VideoPlayer> {
            // Noted before the refusal check, so a refused open is listed in opened as well.
            opened << path;
            if (refuse) throw std::runtime_error("cannot open");
            auto p = std::make_unique<ScriptedPlayer>(log);
            last = p.get();
            return p;
        };
    }
};

// The app's copies of remote clips: each address answers its bytes (none when
// unknown); an address in hold waits for release().
struct Remote {
    // Filled as soon as a request starts, before any hold, so an empty list proves that nothing
    // was requested.
    QStringList asked;
    QHash<QString, QByteArray> bytes;
    QSet<QString> hold;
    // release() wakes the requests waiting at that moment. The address stays in hold, so a request
    // made later waits for another release().
    FlightSignal gate;
    void release() { Q_EMIT gate.done(); }
    BackendVoiceClipPlayer::Remote fn() {
        return [this](QString url) { return answer(this, std::move(url)); };
    }
    // A static coroutine with its own parameters: self and url are copied into the coroutine frame
    // and stay valid across the wait. A capturing lambda written as the coroutine would depend on
    // its closure object still existing at resumption.
    static QCoro::Task<std::optional<QByteArray>> answer(Remote* self, QString url) {
        self->asked << url;
        if (self->hold.contains(url)) co_await qCoro(&self->gate, &FlightSignal::done);
        // Looked up after the wait, so the answer reflects what bytes holds at the time of
        // release.
        if (!self->bytes.contains(url)) co_return std::nullopt;
        co_return self->bytes.value(url);
    }
};

// Players over bytes, named by the bytes they were opened over.
BackendVoiceClipPlayer::BytesPlayerFactory overBytes(Players& players) {
    // The bytes become the path text, so a clip whose copy is "A" appears in opened as "A". That
    // lets a test tell which download reached a player. The Players object is held by reference
    // and must outlive the returned function.
    return [&players](const QByteArray& bytes) { return players.factory()(QString::fromLatin1(bytes)); };
}

// Fields other than these three keep their defaults, so a test sets playing, ended or buffering
// itself on the result.
VideoPlayerReading loaded(qint64 positionMs, qint64 durationMs = 4000) {
    VideoPlayerReading r;
    r.loaded = true;
    r.positionMs = positionMs;
    r.durationMs = durationMs;
    return r;
}

// A second of 8 kHz mono 16-bit silence.
QByteArray silentWav() {
    // 8000 samples of 2 bytes give 16000 data bytes. At 8000 samples a second that is 16000 bytes
    // a second, so the clip lasts 1000 ms, the length the real backend tests expect.
    const quint32 rate = 8000, samples = 8000, dataBytes = samples * 2;
    // WAV numbers are little-endian, so they are converted explicitly instead of copied in the
    // host's byte order.
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // The RIFF size leaves out its own 8-byte head: 36 header bytes plus 16000 data bytes is
    // 16036, and the whole array is 16044 bytes. The fmt fields are, in order, PCM, one channel,
    // sample rate, byte rate, 2 bytes per frame and 16 bits. The space in "fmt " belongs to the
    // four-letter chunk name.
    return "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) + le32(rate * 2) +
           le16(2) + le16(16) + "data" + le32(dataBytes) + QByteArray(int(dataBytes), '\0');
}

// First checks valueOf() as a plain conversion over a table, then opens a port and checks
// notification, command forwarding, disposal and a failing factory.
TEST(BackendVideoPlayerPortTest, ReadingsMapOntoThePortAndCallsPassThrough) {
    struct Case {
        const char* name;
        VideoPlayerReading reading;
        bool initialized, playing, buffering, completed;
        qint64 positionUs, durationUs;
        // Start and end pairs in microseconds. The port gives one range starting at 0 when the
        // player reports a buffered end, and an empty list when that end is left at its default.
        std::vector<std::pair<qint64, qint64>> buffered;
    };
    VideoPlayerReading playing = loaded(1500, 60000);
    playing.playing = true;
    playing.bufferedEndMs = 30000;
    playing.aspectRatio = 16.0 / 9;
    VideoPlayerReading ended = loaded(60000, 60000);
    ended.ended = true;
    ended.bufferedEndMs = 60000;
    VideoPlayerReading stalled = loaded(2000, 60000);
    stalled.playing = true;
    stalled.buffering = true;
    // Readings are in milliseconds and the port's values in microseconds, so position 1500 becomes
    // 1'500'000 and a buffered end of 30000 becomes the range 0 to 30'000'000. The stalled row
    // shows that playing and buffering can both be true.
    const QList<Case> cases = {
        {"nothing loaded", VideoPlayerReading{}, false, false, false, false, 0, 0, {}},
        {"playing, half buffered", playing, true, true, false, false, 1'500'000, 60'000'000, {{0, 30'000'000}}},
        {"at the end", ended, true, false, false, true, 60'000'000, 60'000'000, {{0, 60'000'000}}},
        {"stalled", stalled, true, true, true, false, 2'000'000, 60'000'000, {}},
    };
    for (const auto& c : cases) {
        const VideoPlayerValue v = BackendVideoPlayerPort::valueOf(c.reading);
        EXPECT_EQ(v.initialized, c.initialized) << c.name;
        EXPECT_EQ(v.playing, c.playing) << c.name;
        EXPECT_EQ(v.buffering, c.buffering) << c.name;
        EXPECT_EQ(v.completed, c.completed) << c.name;
        EXPECT_EQ(v.positionUs, c.positionUs) << c.name;
        EXPECT_EQ(v.durationUs, c.durationUs) << c.name;
        EXPECT_EQ(v.bufferedUs, c.buffered) << c.name;
        // The controls work out completion from the value themselves, and their answer has to
        // agree with the port's own flag.
        EXPECT_TRUE(VideoControlsState::completed(v) == (c.completed)) << c.name;
    }
    EXPECT_DOUBLE_EQ(BackendVideoPlayerPort::valueOf(playing).aspectRatio, 16.0 / 9);

    Players players;
    BackendVideoPlayers source(players.factory());
    std::unique_ptr<OpenedVideoPlayer> port = source.open("/videos/a.mp4");
    EXPECT_EQ(players.opened, QStringList{"/videos/a.mp4"});
    int first = 0, second = 0;
    // Captured by reference in the first listener, because the token exists only once the second
    // listener has been added. It is set before the first notification.
    int secondToken = -1;
    port->addListener([&] {
        ++first;
        port->removeListener(secondToken);  // a listener may remove another one
    });
    secondToken = port->addListener([&] { ++second; });
    // One change notifies the first listener, which removes the second before its turn. The second
    // must then be skipped in this same round, hence the counts 1 and 0.
    players.last->set(playing);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(port->value().positionUs, 1'500'000);
    // Commands take milliseconds, unlike value(): 750 arrives at the player as "seek 750",
    // unscaled.
    test::await(port->seekTo(750));
    test::await(port->pause());
    test::await(port->setVolume(0.25));
    port->play();
    EXPECT_EQ(players.log->calls, (QStringList{"seek 750", "pause", "volume 0.25", "play"}));
    test::await(port->dispose());
    // The second dispose must do nothing: the player's own count stays at 1, and value() falls
    // back to an uninitialized state instead of reading the released player.
    test::await(port->dispose());
    EXPECT_EQ(players.log->disposed, 1);
    EXPECT_FALSE(port->value().initialized);
    players.refuse = true;
    // The factory's exception reaches the caller of open(), so a failed open yields no port.
    EXPECT_THROW(source.open("/videos/b.mp4"), std::runtime_error);
}

// Runs the real controls on top of the port, so a tap travels from the controls through the port
// to the scripted player, and a player reading travels back the same way.
TEST(BackendVideoPlayerPortTest, VideoControlsDriveTheAdaptedPlayer) {
    QTemporaryDir boxes;
    // Boxes left open by an earlier test are closed before the directory changes, so the
    // preference below lands in this test's temporary directory.
    KvBox::closeAll();
    KvBox::setDirectory(boxes.path());
    // Written before the controls are built, because they apply the stored volume as they start:
    // not muted at 0.5 gives "volume 0.5" as the first call.
    VideoVolumePrefs::write(false, 0.5);
    test::ManualTime time;
    Rx<bool> fullscreen{false};
    Players players;
    BackendVideoPlayers source(players.factory());
    auto port = source.open("/videos/a.mp4");
    players.last->set(loaded(0, 60000));
    {
        // The controls get a bare pointer to the port, so the inner block ends them while the port
        // and the stored preferences are still there.
        VideoControlsState controls(port.get(), time.source(), [&](bool on) { fullscreen.set(on); });
        EXPECT_EQ(players.log->calls, QStringList{"volume 0.5"}) << "the remembered volume is applied";
        // Starting playback goes through this hook, while pausing goes straight to the port. The
        // center tap on a paused player therefore logs "play" because the hook calls it.
        controls.setOnPlay([&port]() -> QCoro::Task<> {
            port->play();
            co_return;
        });
        test::await(controls.center());
        EXPECT_EQ(players.log->calls.last(), "play");
        VideoPlayerReading now = loaded(1000, 60000);
        now.playing = true;
        // Counted just before the reading changes, so the later comparison shows that the player's
        // change itself caused a rebuild.
        const int before = controls.rebuilds();
        players.last->set(now);
        EXPECT_TRUE(controls.playing());
        EXPECT_GT(controls.rebuilds(), before);
        test::await(controls.seek(30000));
        test::await(controls.center());
        // The first two entries are the starting volume and "play". What remains shows that the
        // second center tap, made while playing, pauses.
        EXPECT_EQ(players.log->calls.mid(2), (QStringList{"seek 30000", "pause"}));
        controls.toggleMute();
        EXPECT_EQ(players.log->calls.last(), "volume 0");
        EXPECT_TRUE(VideoVolumePrefs::read().muted);
    }
    // Closes the boxes while their directory still exists; the temporary directory is removed when
    // the test returns.
    KvBox::closeAll();
}

// Follows a clip from address check to download, load, playback and stop. The manual clock drives
// the load time-out, so no real waiting is involved.
TEST(BackendVoiceClipPlayerTest, LoadsRemoteClipsFromTheirCopiesAndReportsPositionAndEndOnce) {
    test::ManualTime time;
    Players players;
    Remote remote;
    remote.bytes = {{"https://media.example/a.m4a", "A"}, {"https://media.example/b.m4a", "B"}};
    BackendVoiceClipPlayer clip(remote.fn(), overBytes(players), time.source().oneShot);

    // Only https addresses, and never a path from outside: nothing is fetched or opened for the others.
    for (const QString url : {"/dev/zero", "file:///dev/zero", "relative/v.m4a", "qrc:/v.m4a",
                              "http://media.example/v.m4a", "https:///v.m4a", ""})
        EXPECT_THROW(test::await(clip.load(url)), std::invalid_argument) << url.toStdString();
    // Together with the next check this shows that the address is rejected before any download or
    // open is attempted.
    EXPECT_TRUE(remote.asked.isEmpty());
    EXPECT_TRUE(players.opened.isEmpty());
    // A clip whose copy cannot be had fails without a player.
    EXPECT_THROW(test::await(clip.load("https://media.example/gone.m4a")), std::runtime_error);
    EXPECT_TRUE(players.opened.isEmpty());
    BackendVoiceClipPlayer offline({}, overBytes(players));  // no downloads
    // The address itself is acceptable here, so the error is a runtime_error for the missing
    // download rather than the invalid_argument given for a bad address.
    EXPECT_THROW(test::await(offline.load("https://media.example/a.m4a")), std::runtime_error);

    struct Case {
        const char* name;
        std::function<void(ScriptedPlayer&)> answer;  // what the player does while the load waits
        // An empty value also stands for the clip that loads with length 0: that load succeeds and
        // reports no duration. The loop therefore picks the failing rows by name.
        std::optional<qint64> duration;                // none: the load fails
    };
    const QList<Case> cases = {
        {"loads", [](ScriptedPlayer& p) { p.set(loaded(0, 4200)); }, 4200},
        {"loads without a duration", [](ScriptedPlayer& p) { p.set(loaded(0, 0)); }, std::nullopt},
        {"cannot play the file", [](ScriptedPlayer& p) {
             VideoPlayerReading bad;
             bad.failed = true;
             p.set(bad);
         },
         std::nullopt},
        {"never loads", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto loading = clip.load("https://media.example/a.m4a");  // lets go of the player before it first
        // Read after load() has begun and let go of the previous row's player. Taken earlier, the
        // count would include that disposal and the check for the failed player would be off by
        // one.
        const int disposedBefore = players.log->disposed;
        ASSERT_NE(players.last, nullptr);
        const bool fails = QString(c.name) == "cannot play the file" || QString(c.name) == "never loads";
        // The load has already opened its player by the time load() returns: the task starts at
        // once and this address is not held, so last is the new player.
        if (c.answer) c.answer(*players.last);
        // The row without an answer leaves the player silent and moves the clock to the time-out,
        // which must fail the load.
        if (!c.answer) time.advance(BackendVoiceClipPlayer::kLoadTimeoutMs);
        if (fails) {
            EXPECT_THROW(test::await(std::move(loading)), std::runtime_error) << c.name;
            EXPECT_EQ(players.log->disposed, disposedBefore + 1) << c.name << ": the failed player is let go";
        } else {
            EXPECT_EQ(test::await(std::move(loading)), c.duration) << c.name;
        }
        // No timer may stay behind, whether the load succeeded, failed or timed out. A leftover
        // one could fire during a later load.
        EXPECT_EQ(time.live(), 0) << c.name;
    }

    // Position reports and one end per reaching it.
    auto loading = clip.load("https://media.example/b.m4a");
    players.last->set(loaded(0, 3000));
    ASSERT_EQ(test::await(std::move(loading)), 3000);
    QList<qint64> positions;
    int ends = 0;
    // Traced through the readings below: 1000 is reported, the second 1000 is dropped, 3000 is
    // reported with the end, and the repeated end reading adds nothing. That gives positions 1000
    // and 3000 and one end.
    clip.setListeners({[&](qint64 ms) { positions << ms; }, [&] { ++ends; }});
    clip.start();
    players.last->set(loaded(1000, 3000));
    players.last->set(loaded(1000, 3000));  // same position: not repeated
    VideoPlayerReading end = loaded(3000, 3000);
    end.ended = true;
    players.last->set(end);
    players.last->set(end);
    EXPECT_EQ(positions, (QList<qint64>{1000, 3000}));
    EXPECT_EQ(ends, 1);
    test::await(clip.stop());
    // Stopping pauses and then rewinds, so a later start begins at 0. The player is kept for that.
    EXPECT_EQ(players.log->calls.mid(players.log->calls.size() - 3), (QStringList{"play", "pause", "seek 0"}));
    // A reading that is no longer at the end arms the end report again, so the next end reading
    // counts as a second one.
    players.last->set(loaded(0, 3000));
    players.last->set(end);
    EXPECT_EQ(ends, 2) << "replayed to the end";
    test::await(clip.dispose());
    EXPECT_EQ(players.opened.last(), "B");
}

// Two loads overlap on one clip. The first waits in its download while the second opens a player,
// and the first must fail when its bytes finally arrive.
TEST(BackendVoiceClipPlayerTest, AClipStillDownloadingGivesWayToTheNextOne) {
    test::ManualTime time;
    Players players;
    Remote remote;
    remote.bytes = {{"https://media.example/a.m4a", "A"}, {"https://media.example/b.m4a", "B"}};
    remote.hold = {"https://media.example/a.m4a"};
    BackendVoiceClipPlayer clip(remote.fn(), overBytes(players), time.source().oneShot);
    auto first = clip.load("https://media.example/a.m4a");
    auto second = clip.load("https://media.example/b.m4a");
    ASSERT_NE(players.last, nullptr);
    players.last->set(loaded(0, 2000));
    EXPECT_EQ(test::await(std::move(second)), 2000);
    // The first load resumes here with valid bytes, but a newer load has replaced it. It has to
    // notice that before opening anything: "A" never shows in opened, and the player over "B" is
    // not disposed.
    remote.release();
    EXPECT_THROW(test::await(std::move(first)), std::runtime_error);
    EXPECT_EQ(players.opened, QStringList{"B"});
    EXPECT_EQ(players.log->disposed, 0) << "the playing clip keeps its player";
    test::await(clip.dispose());
}

// Goes through the app's playback object from toggle to release, with the scripted player at the
// far end, to check that its state follows the player's readings.
TEST(BackendVoiceClipPlayerTest, TheAppPlaybackPlaysThroughTheBackendPlayer) {
    Players players;
    test::ManualTime time;
    Remote remote;
    remote.bytes = {{"https://media.example/one.m4a", "one"}};
    AppVoicePlayback playback([&]() -> std::unique_ptr<VoiceClipPlayer> {
        return std::make_unique<BackendVoiceClipPlayer>(remote.fn(), overBytes(players), time.source().oneShot);
    }, nullptr);
    auto toggling = playback.toggle("clip-1", "https://media.example/one.m4a");
    // Waits until the playback has created its clip and the clip has opened a player. Without one
    // there is nothing to answer the load.
    ASSERT_TRUE(test::spinUntil([&] { return players.last != nullptr; }));
    players.last->set(loaded(0, 2500));
    EXPECT_TRUE(test::await(std::move(toggling)));
    // The state carries the clip's id, position 0, the 2500 ms taken from the loaded reading, and
    // playing set to true.
    EXPECT_EQ(playback.now().get(), (AppVoiceNow{"clip-1", 0, 2500, true}));
    players.last->set(loaded(1200, 2500));
    EXPECT_EQ(playback.now().get()->positionMs, 1200);
    VideoPlayerReading end = loaded(2500, 2500);
    end.ended = true;
    players.last->set(end);
    EXPECT_FALSE(playback.now().get()) << "the end of the clip clears the state";
    test::await(playback.release());
    // The count covers both the end of the clip and release(), so across the two the player is
    // disposed exactly once.
    EXPECT_EQ(players.log->disposed, 1);
}

TEST(BackendVoiceClipPlayerTest, RealBackendPlaysAClipFromMemory) {
    if (!mediaBackend()) GTEST_SKIP() << "the media backend module does not load here";
    BackendVoiceClipPlayer clip;
    std::optional<qint64> duration;
    try {
        // Takes the bytes directly, so neither an address check nor a download is part of this
        // test.
        duration = test::await(clip.loadBytes(silentWav()));
    } catch (const std::exception& e) {
        // GTEST_SKIP returns from the test, so the clip is disposed first.
        test::await(clip.dispose());
        GTEST_SKIP() << "the backend plays nothing here: " << e.what();
    }
    ASSERT_TRUE(duration.has_value());
    // Allows 900 to 1100 ms around the generated second, as a decoder need not report the exact
    // length.
    EXPECT_NEAR(double(*duration), 1000.0, 100.0);
    test::await(clip.dispose());
    // 64 letters x form no media header, so the load has to fail instead of reporting an empty
    // clip.
    EXPECT_THROW(test::await(clip.loadBytes(QByteArray(64, 'x'))), std::runtime_error);
    test::await(clip.dispose());
}

TEST(BackendVoiceClipPlayerTest, RealBackendLoadsAClip) {
    if (!mediaBackend()) GTEST_SKIP() << "the media backend module does not load here";
    QTemporaryDir dir;
    const QString path = dir.filePath("silence.wav");
    {
        // The inner block closes the file, which flushes it to disk before the video player opens
        // the same path further down.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(silentWav());
    }
    Remote remote;
    remote.bytes = {{"https://media.example/silence.wav", silentWav()},
                    {"https://media.example/junk.wav", QByteArray(64, 'x')}};
    // With only the download function given, the clip falls back to its default player factory and
    // timer, which is the real path being tested.
    BackendVoiceClipPlayer clip(remote.fn());
    std::optional<qint64> duration;
    try {
        duration = test::await(clip.load("https://media.example/silence.wav"));
    } catch (const std::exception& e) {
        test::await(clip.dispose());
        GTEST_SKIP() << "the backend plays nothing here: " << e.what();
    }
    ASSERT_TRUE(duration.has_value());
    EXPECT_NEAR(double(*duration), 1000.0, 100.0);
    test::await(clip.dispose());

    EXPECT_THROW(test::await(clip.load("https://media.example/junk.wav")), std::runtime_error);

    BackendVideoPlayers source;
    auto port = source.open(path);
    // open() returns before the media is loaded, so the test runs the event loop until a reading
    // arrives that makes the port initialized.
    ASSERT_TRUE(test::spinUntil([&] { return port->value().initialized; }, 10000));
    // The same second with the same ten percent margin as above, now in the port's microseconds.
    EXPECT_NEAR(double(port->value().durationUs), 1'000'000.0, 100'000.0);
    test::await(port->dispose());
}

// A backend recorder that writes its file at once and reports its stop when told.
class ScriptedRecorder : public AudioRecorder {
public:
    struct Log {
        QStringList paths;
        // The file is written before the refusal, so a refused start leaves something on disk that
        // the engine has to remove.
        bool refuse = false;
        // When false, the callback is parked in pendingStop instead of run, which lets a test
        // reach the time-out and then deliver the report late.
        bool reportStop = true;
        double levelDb = -30;
        std::function<void()> pendingStop;
    };
    explicit ScriptedRecorder(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    bool start(const QString& path) override {
        if (m_recording) return false;
        m_log->paths << path;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write("m4a-bytes");
        if (m_log->refuse) return false;
        m_recording = true;
        return true;
    }
    void stop(std::function<void()> onStopped) override {
        m_recording = false;
        if (m_log->reportStop) {
            // Runs inside stop() itself, so the engine has to cope with a report that arrives
            // before stop() returns.
            onStopped();
        } else {
            m_log->pendingStop = std::move(onStopped);
        }
    }
    bool recording() const override { return m_recording; }
    double takeLevelDb() override { return m_log->levelDb; }

private:
    std::shared_ptr<Log> m_log;
    bool m_recording = false;
};

// Builds engines over scripted recorders, real files in a temporary directory and a manual clock.
// The engines call back into the fixture, which therefore has to outlive them.
class BackendVoiceRecordEngineTest : public ::testing::Test {
protected:
    std::unique_ptr<BackendVoiceRecordEngine> make() {
        BackendVoiceRecordEngine::Deps deps;
        // Each recorder gets the same log, so switching refuse or reportStop affects recorders
        // made earlier and later alike.
        deps.recorders = [this] { return std::make_unique<ScriptedRecorder>(log); };
        // The counter gives each request its own name, voice_1.m4a and then voice_2.m4a, so a
        // check on the last path cannot be met by an older file.
        deps.newPath = [this] { return dir.filePath(QStringLiteral("voice_%1.m4a").arg(++n)); };
        // Records the path and really removes the file, so tests can check both that deletion was
        // asked for and that nothing is left.
        deps.deletePath = [this](const QString& path) {
            deleted << path;
            QFile::remove(path);
        };
        deps.time = time.source();
        return std::make_unique<BackendVoiceRecordEngine>(deps);
    }
    QTemporaryDir dir;
    test::ManualTime time;
    std::shared_ptr<ScriptedRecorder::Log> log = std::make_shared<ScriptedRecorder::Log>();
    QStringList deleted;
    int n = 0;
};

TEST_F(BackendVoiceRecordEngineTest, FilesAreReadOnceAndAlwaysDeleted) {
    // The level is linear from -60 dB to 0 dB and clamped outside: -30 gives (-30 + 60) / 60 =
    // 0.5, while -160 stays at 0 and 6 stays at 1.
    EXPECT_DOUBLE_EQ(BackendVoiceRecordEngine::levelOf(-60), 0.0);
    EXPECT_DOUBLE_EQ(BackendVoiceRecordEngine::levelOf(-30), 0.5);
    EXPECT_DOUBLE_EQ(BackendVoiceRecordEngine::levelOf(0), 1.0);
    EXPECT_DOUBLE_EQ(BackendVoiceRecordEngine::levelOf(-160), 0.0);
    EXPECT_DOUBLE_EQ(BackendVoiceRecordEngine::levelOf(6), 1.0);

    auto engine = make();
    QList<double> levels;
    engine->setOnLevel([&](double v) { levels << v; });
    ASSERT_TRUE(test::await(engine->start()));
    EXPECT_FALSE(test::await(engine->start()));  // already recording
    // 300 ms yields three levels, one each 100 ms, and each is 0.5 because the scripted recorder
    // reports -30 dB.
    time.advance(300);
    EXPECT_EQ(levels, (QList<double>{0.5, 0.5, 0.5}));
    const auto bytes = test::await(engine->stop());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("m4a-bytes"));
    // Exactly one deletion, of the recorded file: the second start that was turned down added
    // none.
    EXPECT_EQ(deleted, QStringList{log->paths.last()});
    EXPECT_FALSE(QFile::exists(log->paths.last()));
    time.advance(300);
    EXPECT_EQ(levels.size(), 3);  // no levels after the stop

    // Cancel deletes without reading; a stop with nothing recorded gives none.
    ASSERT_TRUE(test::await(engine->start()));
    test::await(engine->cancel());
    EXPECT_FALSE(QFile::exists(log->paths.last()));
    // One deletion from the earlier stop and one from this cancel.
    EXPECT_EQ(deleted.size(), 2);
    EXPECT_FALSE(test::await(engine->stop()));

    // A refused start leaves no file behind.
    log->refuse = true;
    EXPECT_FALSE(test::await(engine->start()));
    EXPECT_FALSE(QFile::exists(log->paths.last()));

    // A recorder that never reports its stop: the stop gives up after 5 s.
    log->refuse = false;
    log->reportStop = false;
    ASSERT_TRUE(test::await(engine->start()));
    // Kept as a pending task: stop() has to begin and set its time-out before the clock moves, or
    // advancing the clock would trigger nothing.
    auto stopping = engine->stop();
    time.advance(BackendVoiceRecordEngine::kStopTimeoutMs);
    const auto late = test::await(std::move(stopping));
    // Giving up on the report does not lose the recording. The file is still read and returned,
    // then deleted.
    EXPECT_TRUE(late);
    EXPECT_FALSE(QFile::exists(log->paths.last()));
    if (log->pendingStop) log->pendingStop();  // a report after the time-out changes nothing

    // An engine dropped while recording deletes its file.
    log->reportStop = true;
    ASSERT_TRUE(test::await(engine->start()));
    const QString last = log->paths.last();
    // Destroying the engine is the sole cleanup here, with no stop or cancel before it.
    engine.reset();
    EXPECT_FALSE(QFile::exists(last));
}

TEST_F(BackendVoiceRecordEngineTest, NoRecorderOrNoFileRefusesTheStart) {
    BackendVoiceRecordEngine::Deps deps;
    deps.recorders = [] { return nullptr; };
    deps.newPath = [this] { return dir.filePath(QStringLiteral("voice_x.m4a")); };
    deps.time = time.source();
    // The temporary engine lives until the end of the full expression, so it is still there while
    // await runs its start to completion.
    EXPECT_FALSE(test::await(BackendVoiceRecordEngine(deps).start()));
    deps.recorders = [this] { return std::make_unique<ScriptedRecorder>(log); };
    // An exception from the path function must be turned into a plain false, the same answer as
    // for a missing recorder.
    deps.newPath = []() -> QString { throw std::runtime_error("no directory"); };
    EXPECT_FALSE(test::await(BackendVoiceRecordEngine(deps).start()));
    // The scripted recorder logs its path as the first step of a new recording, so an empty list
    // shows that it was never started in either case.
    EXPECT_TRUE(log->paths.isEmpty());
}

// The app's engine writes among the app's temporary files, not at a guessable name.
TEST_F(BackendVoiceRecordEngineTest, AppPathsAreFreshEntriesOfTheTemporaryFiles) {
    AppTempFiles temp(dir.path());
    // Uses the app's real dependencies but reads only the path function, so no recorder is
    // started.
    const auto deps = BackendVoiceRecordEngine::appDeps(&temp, time.source());
    const QString a = deps.newPath();
    const QString b = deps.newPath();
    // Neither path has been written to yet, so the names must differ without relying on a file
    // already being there.
    EXPECT_NE(a, b);
    EXPECT_TRUE(temp.isReleasableAppTemp(a));
    EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("voice_")));
    EXPECT_TRUE(a.endsWith(QStringLiteral(".m4a")));
    EXPECT_EQ(QFileInfo(a).absolutePath(), temp.tempDirPath());
}

// Records from a real microphone on the system clock. A missing module or a start that returns
// false skips the test, since a build host may have no audio input.
TEST(BackendVoiceRecordEngineRealTest, RecordsWhereTheHostHasAMicrophone) {
    MediaBackend* backend = mediaBackend();
    if (!backend) GTEST_SKIP() << "the media backend module does not load here";
    QTemporaryDir dir;
    AppTempFiles temp(dir.path());
    BackendVoiceRecordEngine engine(BackendVoiceRecordEngine::appDeps(&temp, TimeSource::system()));
    if (!test::await(engine.start())) GTEST_SKIP() << "no microphone here";
    QElapsedTimer wait;
    wait.start();
    // Lets about 1.2 seconds of real time pass while the event loop keeps running, so the recorder
    // has sound to write before the stop. The larger limit ends the wait if the condition is not
    // met.
    ASSERT_TRUE(test::spinUntil([&] { return wait.elapsed() >= 1200; }, 3000));
    const auto bytes = test::await(engine.stop());
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(bytes->isEmpty());
    test::await(engine.dispose());
}

}  // namespace backend_players_test
}  // namespace zk
