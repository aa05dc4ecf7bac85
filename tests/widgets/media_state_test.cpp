/*
 * Drives the state objects behind the video controls, voice clip playback and voice recorder
 * against fake players and engines, so no real media or screen is involved. Time comes from a
 * manual clock that moves when a test advances it, which lets timer limits be checked to the
 * millisecond. The fakes record the calls they receive and can hold a reply open, so a test can
 * look at the state between a request and its answer. Each fixture keeps the fakes as members,
 * while the objects under test are mostly locals of the test body and so are destroyed first.
 */
#include "core/kv_box.h"
#include "core/video_volume_prefs.h"
#include "support/manual_time.h"
#include "support/media_fakes.h"
#include "support/test_util.h"
#include "widgets/app_voice_playback.h"
#include "widgets/video_controls_state.h"
#include "widgets/voice_recorder_state.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeClipPlayer;
using test::FakeVideoPlayer;

// Player values count in microseconds, while the controls' track, drags and seeks count in
// milliseconds. Multiply by this for positions given to the player, and not for seek or drag
// arguments.
constexpr qint64 kSec = 1'000'000;

// Builds a player report that is initialised and playing. Tests that need a paused or ended player
// change the returned value before handing it over.
VideoPlayerValue playingAt(qint64 posUs, qint64 durUs = 60 * kSec) {
    VideoPlayerValue v;
    v.initialized = true;
    v.playing = true;
    v.positionUs = posUs;
    v.durationUs = durUs;
    return v;
}

// Gives the video tests a fresh preference directory, a manual clock, a fake player and a flag
// recording what the controls publish about fullscreen.
class VideoControlsTest : public ::testing::Test {
protected:
    // Boxes are closed before the directory changes, so none stays open on an earlier test's
    // directory. Writing unmuted at full volume then gives each test the same starting point.
    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(boxes.path());
        VideoVolumePrefs::write(false, 1.0);
    }
    void TearDown() override { KvBox::closeAll(); }
    QTemporaryDir boxes;  // the remembered volume lives in the default box
    // The controls read the stored volume and the player's value as they are built, so a test sets
    // the preferences and player.v before calling this. Passing true builds the copy that lives
    // inside the fullscreen layer.
    std::unique_ptr<VideoControlsState> make(bool layer = false) {
        return std::make_unique<VideoControlsState>(
            &player, time.source(), [this](bool on) { fullscreen.set(on); }, layer);
    }
    test::ManualTime time;
    FakeVideoPlayer player;
    Rx<bool> fullscreen{false};
};

TEST(VideoControlsRules, ClockAndCompletion) {
    // Times are cut down to whole seconds, not rounded: 59.999999 s still reads 0:59. Hours appear
    // from 3600 s on, and 3725 s is 1 h, 2 min and 5 s, giving 1:02:05. Negative positions read as
    // zero.
    const struct {
        qint64 us;
        const char* text;
    } clocks[] = {{0, "0:00"},           {7 * kSec, "0:07"},          {750 * kSec, "12:30"},
                  {3599 * kSec, "59:59"}, {3600 * kSec, "1:00:00"},    {3725 * kSec, "1:02:05"},
                  {-5 * kSec, "0:00"},    {59 * kSec + 999'999, "0:59"}};
    for (const auto& c : clocks) EXPECT_EQ(VideoControlsState::clock(c.us), QString::fromLatin1(c.text)) << c.us;

    // A stopped player counts as completed when the end is reported and at most 500 ms remain,
    // limit included. Standing exactly at the end is enough without a report. Playing, or having
    // no duration, rules completion out.
    const struct {
        bool playing;
        bool reported;
        qint64 pos;
        qint64 dur;
        bool completed;
    } ends[] = {
        {false, true, 60 * kSec - 400'000, 60 * kSec, true},   // 0.4 s left, reported: replay
        {false, true, 60 * kSec - 600'000, 60 * kSec, false},  // 0.6 s left: play
        {false, true, 60 * kSec - 500'000, 60 * kSec, true},   // exactly 500 ms
        {false, false, 60 * kSec, 60 * kSec, true},            // end reached without a report
        {true, true, 60 * kSec, 60 * kSec, false},             // still playing
        {false, true, 0, 0, false},                            // no duration
    };
    for (const auto& e : ends) {
        VideoPlayerValue v;
        v.playing = e.playing;
        v.completed = e.reported;
        v.positionUs = e.pos;
        v.durationUs = e.dur;
        EXPECT_EQ(VideoControlsState::completed(v), e.completed) << e.pos << " " << e.playing;
    }
    // The pointer's share of the width is scaled to the maximum: 50 / 200 * 8000 = 2000. A pointer
    // left of the track gives 0, and so does a track with zero width, where the division would
    // have no meaning.
    EXPECT_DOUBLE_EQ(VideoControlsState::trackPosition(50, 200, 8000), 2000);
    EXPECT_DOUBLE_EQ(VideoControlsState::trackPosition(-10, 200, 8000), 0);
    EXPECT_DOUBLE_EQ(VideoControlsState::trackPosition(50, 0, 8000), 0);
    // 300 / 120 would be 2.5, so the result is held at full volume.
    EXPECT_DOUBLE_EQ(VideoControlsState::volumePosition(300, 120), 1.0);
}

TEST_F(VideoControlsTest, ZeroDurationDisablesTheTrackAndCentreFollowsThePlayer) {
    // Initialised but with no duration yet: the track is disabled, and its maximum is 1 rather
    // than 0 so that its range is not empty.
    player.v.initialized = true;
    auto s = make();
    EXPECT_FALSE(s->trackEnabled());
    EXPECT_EQ(s->trackMax(), 1);
    EXPECT_EQ(s->timeText(), QStringLiteral("0:00 / 0:00"));
    EXPECT_EQ(s->centerAction(), VideoControlsState::CenterAction::play);

    player.set(playingAt(10 * kSec, 3725 * kSec));
    EXPECT_TRUE(s->trackEnabled());
    // The duration is 3725 s, and the track maximum is that in milliseconds.
    EXPECT_EQ(s->trackMax(), 3725 * 1000);
    EXPECT_EQ(s->timeText(), QStringLiteral("0:10 / 1:02:05"));
    EXPECT_EQ(s->centerAction(), VideoControlsState::CenterAction::pause);

    // With 0.4 s left, the position is inside the 500 ms window, so the centre button offers
    // replay although the exact end was not reached.
    VideoPlayerValue ended = playingAt(3725 * kSec - 400'000, 3725 * kSec);
    ended.playing = false;
    ended.completed = true;
    player.set(ended);
    EXPECT_EQ(s->centerAction(), VideoControlsState::CenterAction::replay);
    // Replay seeks to the start, then asks the owner to play.
    int plays = 0;
    s->setOnPlay([&plays]() -> QCoro::Task<> {
        ++plays;
        co_return;
    });
    test::await(s->center());
    EXPECT_EQ(player.seeks, QList<qint64>{0});
    EXPECT_EQ(plays, 1);
}

TEST_F(VideoControlsTest, ThirtyFramesASecondRebuildAboutOnceASecond) {
    player.v = playingAt(0);
    auto s = make();
    const int before = s->rebuilds();
    // Ninety reports at 1/30 s apart cover exactly 3 s. Seconds 1, 2 and 3 each force a rebuild,
    // hence the lower bound of 3, and four a second for 3 s gives the upper bound of 12.
    for (int frame = 1; frame <= 90; ++frame) player.set(playingAt(frame * kSec / 30));
    // A new second, or a move of 250 ms since the last rebuild: at most four a second, never per frame.
    EXPECT_GE(s->rebuilds() - before, 3);
    EXPECT_LE(s->rebuilds() - before, 12);
    EXPECT_EQ(s->timeText(), QStringLiteral("0:03 / 1:00"));

    // A jump of 250 ms or more inside the same second shows at once.
    const int mid = s->rebuilds();
    // The last rebuild was at 3.0 s, so this is a move of 300 ms while the text still reads 0:03.
    // The extra rebuild can't come from a new second.
    player.set(playingAt(3 * kSec + 300'000));
    EXPECT_EQ(s->rebuilds(), mid + 1);
    // The buffered end moving by 250 ms or more does too.
    VideoPlayerValue v = playingAt(3 * kSec + 310'000);
    v.bufferedUs = {{0, 20 * kSec}};
    player.set(v);
    EXPECT_EQ(s->rebuilds(), mid + 2);
    EXPECT_EQ(s->bufferedMs(), 20'000);
}

TEST_F(VideoControlsTest, ControlsHideWhilePlayingAndComeBackOnPause) {
    player.v = playingAt(0);
    auto s = make();
    EXPECT_TRUE(s->shown());
    // The hide delay is 3000 ms: the controls are still there at 2999 and gone one millisecond
    // later.
    time.advance(2999);
    EXPECT_TRUE(s->shown());
    time.advance(1);
    EXPECT_FALSE(s->shown());

    // A pause must both show the controls and stop the hide timer. If the timer kept running, the
    // controls would vanish during the 10 s that follow.
    VideoPlayerValue paused = playingAt(kSec);
    paused.playing = false;
    player.set(paused);
    EXPECT_TRUE(s->shown());
    EXPECT_FALSE(s->hideTimerRunning());
    time.advance(10'000);
    EXPECT_TRUE(s->shown());

    // Playing again starts a full new 3000 ms delay. After it, toggling brings the controls back
    // without any change in the player.
    player.set(playingAt(kSec));
    time.advance(3000);
    EXPECT_FALSE(s->shown());
    s->toggleShown();
    EXPECT_TRUE(s->shown());
}

TEST_F(VideoControlsTest, SeekDragFollowsTheFingerAndSeeksOnceOnRelease) {
    player.v = playingAt(0);
    auto s = make();
    s->seekDragStart(1000);
    // Drag positions are milliseconds, so 12,500 is 12.5 s and the text cuts it to 0:12.
    s->seekDragUpdate(12'500);
    EXPECT_EQ(s->timeText(), QStringLiteral("0:12 / 1:00"));
    // The player's reports do not move the drag, and the controls stay.
    player.set(playingAt(kSec / 2));
    // Ten seconds is well past the 3 s hide delay, so the controls stay because of the drag.
    time.advance(10'000);
    EXPECT_TRUE(s->shown());
    EXPECT_TRUE(player.seeks.isEmpty());
    s->seekDragUpdate(20'000);
    s->seekDragEnd();
    // The intermediate position 12,500 was not sent. Once the seek is answered the drag value is
    // cleared, and the shown position is the one that was asked for.
    EXPECT_EQ(player.seeks, QList<qint64>{20'000});
    EXPECT_FALSE(s->dragMs());
    EXPECT_EQ(s->shownPositionMs(), 20'000);
    // A cancelled drag seeks nowhere.
    s->seekDragStart(5000);
    s->seekDragCancel();
    EXPECT_EQ(player.seeks.size(), 1);
    EXPECT_FALSE(s->dragMs());
}

TEST_F(VideoControlsTest, NewestSeekWins) {
    player.v = playingAt(0);
    // Each seek now waits on its own entry in seekReplies until the test opens it, so answers can
    // be delivered at chosen moments.
    player.holdSeeks = true;
    auto s = make();
    s->seekTap(1000);
    s->seekTap(5000);
    ASSERT_EQ(player.seekReplies.size(), 2u);
    // The first seek's late answer must not clear the target of the second, or the thumb would
    // jump away from 5000 while that seek is still running.
    player.seekReplies[0]->open();
    ASSERT_TRUE(s->dragMs());
    EXPECT_EQ(*s->dragMs(), 5000);
    player.seekReplies[1]->open();
    EXPECT_FALSE(s->dragMs());

    // A drag started while a seek runs keeps its own position.
    s->seekTap(9000);
    // The drag replaces the 9000 target. When that seek is answered, the value on screen belongs
    // to the drag, so the answer must leave 30,000 alone.
    s->seekDragStart(30'000);
    player.seekReplies[2]->open();
    ASSERT_TRUE(s->dragMs());
    EXPECT_EQ(*s->dragMs(), 30'000);

    // An answer arriving after the controls are gone touches nothing.
    s->seekDragEnd();
    s.reset();
    player.seekReplies[3]->open();
}

TEST_F(VideoControlsTest, MuteAndVolumeSteps) {
    // Zero volume counts as silent even when not muted, so toggling there restores full volume.
    // Unmuting at 0.3 sends 0.3 again. Muting sends 0 to the player but keeps 0.3 as the volume to
    // return to.
    const struct {
        double volume;
        bool muted;
        double volumeAfter;
        bool mutedAfter;
        double sent;
    } mutes[] = {{0.0, false, 1.0, false, 1.0}, {0.3, true, 0.3, false, 0.3}, {0.3, false, 0.3, true, 0.0}};
    for (const auto& m : mutes) {
        VideoVolumePrefs::write(m.muted, m.volume);
        // Declared before the controls so that it is destroyed after them. A new pair per row
        // makes each one start from the preferences just written.
        FakeVideoPlayer p;
        VideoControlsState s(&p, time.source(), [this](bool on) { fullscreen.set(on); });
        s.toggleMute();
        EXPECT_DOUBLE_EQ(s.volume(), m.volumeAfter);
        EXPECT_EQ(s.muted(), m.mutedAfter);
        EXPECT_DOUBLE_EQ(p.volumes.last(), m.sent);
        EXPECT_EQ(VideoVolumePrefs::read().muted, m.mutedAfter);
    }

    VideoVolumePrefs::write(false, 0.5);
    auto s = make();
    EXPECT_EQ(player.volumes, QList<double>{0.5});
    s->openVol();
    // The drag moves only 0.003 and then 0.005 away from the 0.5 already sent, too small a change
    // to pass on, so the player still has one volume. Releasing sends and stores the final 0.505
    // whatever the size of the step.
    s->volDragStart(0.503);
    s->volDragUpdate(0.505);
    EXPECT_EQ(player.volumes.size(), 1);
    time.advance(5000);
    EXPECT_TRUE(s->volOpen());  // no close during a bar drag
    s->volDragEnd();
    EXPECT_DOUBLE_EQ(player.volumes.last(), 0.505);
    EXPECT_DOUBLE_EQ(VideoVolumePrefs::read().volume, 0.505);
    // From 0.505 to 0.2 is a large step, so it reaches the player at once, without waiting for
    // release. So does the move to zero.
    s->volDragStart(0.2);
    EXPECT_DOUBLE_EQ(player.volumes.last(), 0.2);
    s->volDragUpdate(0.0);
    EXPECT_DOUBLE_EQ(player.volumes.last(), 0.0);
    s->volDragEnd();
    // The popup's 3000 ms closing delay counts again once the drag has ended.
    time.advance(3000);
    EXPECT_FALSE(s->volOpen());
}

TEST_F(VideoControlsTest, FullscreenLayerIsPublishedAndLeftOnBackgroundAndRoute) {
    player.v = playingAt(0);
    auto s = make();
    // Without an openLayerView callback there is no layer to open, so the call reports failure and
    // fullscreen is not published.
    EXPECT_FALSE(s->enterLayer());  // nowhere to put it
    EXPECT_FALSE(fullscreen.get());

    int opened = 0, closed = 0;
    // Returns true to report that the layer opened. The counter is incremented first, so the
    // result is true on every call.
    s->openLayerView = [&opened] { return ++opened > 0; };
    s->closeLayerView = [&closed] { ++closed; };
    s->openVol();
    ASSERT_TRUE(s->enterLayer());
    EXPECT_TRUE(fullscreen.get());
    EXPECT_FALSE(s->volOpen());

    // The app going to the background leaves it; inactive does not.
    s->appStateChanged(AppLifecycle::State::inactive);
    EXPECT_TRUE(s->layerOpen());
    s->appStateChanged(AppLifecycle::State::paused);
    EXPECT_FALSE(s->layerOpen());
    EXPECT_FALSE(fullscreen.get());
    EXPECT_EQ(closed, 1);

    // Back in the layer (its rotate button or back press) returns inline.
    ASSERT_TRUE(s->enterLayer());
    s->requestExitLayer();
    EXPECT_FALSE(fullscreen.get());

    // Another page covering this one, and the controls going away, leave it too.
    ASSERT_TRUE(s->enterLayer());
    s->routeCovered();
    EXPECT_FALSE(fullscreen.get());
    ASSERT_TRUE(s->enterLayer());
    // Destroying the controls with the layer open must close it, publish false and remove the
    // player listener. The four closes are the pause, the exit request, the covering page and this
    // destruction.
    s.reset();
    EXPECT_FALSE(fullscreen.get());
    EXPECT_EQ(closed, 4);
    EXPECT_EQ(player.listeners(), 0);

    // The layer copy ignores the life cycle and asks its owner to leave.
    auto copy = make(true);
    bool left = false;
    copy->onExitLayer = [&left](bool) { left = true; };
    copy->appStateChanged(AppLifecycle::State::paused);
    EXPECT_FALSE(left);
    copy->requestExitLayer();
    EXPECT_TRUE(left);
}

TEST_F(VideoControlsTest, ReplacingThePlayerDropsThePopupAndAppliesTheVolume) {
    VideoVolumePrefs::write(false, 0.4);
    FakeVideoPlayer other;  // outlives the controls, as the page's player does
    auto s = make();
    s->openVol();
    EXPECT_TRUE(s->volTimerRunning());
    // Assigned directly, with no report sent, so the 0:02 checked below shows that setPlayer reads
    // the new player's current value by itself.
    other.v = playingAt(2 * kSec);
    s->setPlayer(&other);
    EXPECT_FALSE(s->volOpen());
    EXPECT_FALSE(s->volTimerRunning());
    // The new player receives the stored volume on replacement. The listener moves with it, so
    // reports from the old player can no longer reach the controls.
    EXPECT_EQ(other.volumes, QList<double>{0.4});
    EXPECT_EQ(player.listeners(), 0);
    EXPECT_EQ(other.listeners(), 1);
    EXPECT_EQ(s->timeText(), QStringLiteral("0:02 / 1:00"));
}

// The log is shared with the players the factory makes, so calls stay readable after a player is
// gone. The playback is declared after the life cycle it follows and is therefore destroyed first.
class VoicePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        playback.setFactory([this] { return std::make_unique<FakeClipPlayer>(log); });
        playback.setLifecycle(&lifecycle);
    }
    std::shared_ptr<FakeClipPlayer::Log> log = std::make_shared<FakeClipPlayer::Log>();
    AppLifecycle lifecycle;
    AppVoicePlayback playback;
};

TEST_F(VoicePlaybackTest, BackgroundPausesBeforeThePlayerConfirmsAndDoesNotResume) {
    EXPECT_FALSE(playback.observing());
    // The first clip is what starts following the life cycle; before it there is nothing to pause.
    ASSERT_TRUE(test::await(playback.toggle(QStringLiteral("a"), QStringLiteral("file:///a.m4a"))));
    EXPECT_TRUE(playback.observing());
    log->listeners.position(1500);
    ASSERT_TRUE(playback.now().get());
    EXPECT_EQ(*playback.now().get(), (AppVoiceNow{QStringLiteral("a"), 1500, 4000, true}));

    // With the pause reply held, the clip already shows as not playing while the call is
    // unanswered. The screen must not wait for the player, which may be slow to confirm.
    log->holdPause = true;
    lifecycle.stateChange(AppLifecycle::State::paused);
    ASSERT_TRUE(log->pauseReply);
    EXPECT_FALSE(log->pauseReply->done);
    EXPECT_EQ(*playback.now().get(), (AppVoiceNow{QStringLiteral("a"), 1500, 4000, false}));
    log->pauseReply->open();

    // Coming back to the foreground leaves the clip paused: the count of start calls stays at the
    // one from the first toggle.
    lifecycle.stateChange(AppLifecycle::State::resumed);
    EXPECT_FALSE(playback.now().get()->playing);
    EXPECT_EQ(log->calls.count(QStringLiteral("start")), 1);

    // Nothing playing: pause does nothing.
    log->holdPause = false;
    // The pause count stays at 1, so the player was not called for a clip that is already paused.
    test::await(playback.pause());
    EXPECT_EQ(log->calls.count(QStringLiteral("pause")), 1);

    // Released: the life cycle is not followed any more.
    test::await(playback.release());
    EXPECT_FALSE(playback.observing());
    EXPECT_FALSE(playback.now().get());
    // Order matters in the last two calls: the player is stopped before it is disposed.
    EXPECT_EQ(log->calls.mid(log->calls.size() - 2), (QStringList{QStringLiteral("stop"), QStringLiteral("dispose")}));
}

TEST_F(VoicePlaybackTest, OneClipAtATimeFailuresAndTheEnd) {
    ASSERT_TRUE(test::await(playback.toggle(QStringLiteral("a"), QStringLiteral("file:///a.m4a"))));
    // Toggling another id replaces the current clip rather than pausing it, so later position
    // reports are credited to B.
    ASSERT_TRUE(test::await(playback.toggle(QStringLiteral("b"), QStringLiteral("file:///b.m4a"))));
    EXPECT_EQ(playback.now().get()->id, QStringLiteral("b"));
    // The player now reports B's position.
    log->listeners.position(100);
    EXPECT_EQ(playback.now().get()->positionMs, 100);
    EXPECT_EQ(playback.now().get()->id, QStringLiteral("b"));

    // A failing pause is ignored; the clip shows paused; tapping again resumes.
    log->failPause = true;
    // Toggling the clip that is playing pauses it, and still returns true when the player's pause
    // fails. The third toggle resumes from 100 ms, not from the start.
    EXPECT_TRUE(test::await(playback.toggle(QStringLiteral("b"), QStringLiteral("file:///b.m4a"))));
    EXPECT_FALSE(playback.now().get()->playing);
    EXPECT_TRUE(test::await(playback.toggle(QStringLiteral("b"), QStringLiteral("file:///b.m4a"))));
    EXPECT_TRUE(playback.now().get()->playing);
    EXPECT_EQ(playback.now().get()->positionMs, 100);

    // Reaching the end clears the current clip altogether, unlike a pause, which keeps it with its
    // position.
    log->listeners.ended();
    EXPECT_FALSE(playback.now().get());

    log->failLoad = true;
    EXPECT_FALSE(test::await(playback.toggle(QStringLiteral("c"), QStringLiteral("file:///c.m4a"))));
    EXPECT_FALSE(playback.now().get());
    EXPECT_FALSE(test::await(playback.toggle(QStringLiteral("d"), QString())));

    // The last clip leaving releases the player.
    playback.attach();
    playback.attach();
    playback.detach();
    EXPECT_TRUE(playback.hasPlayer());
    playback.detach();
    EXPECT_FALSE(playback.hasPlayer());
    EXPECT_TRUE(AppVoicePlayback::canPlay()());
    EXPECT_TRUE(VoiceRecorderState::supported()());
}

// Collects what a recorder delivers and the failure codes it emits. The engine's log is shared, so
// a test can inspect its calls and files after the recorder is gone.
class VoiceRecorderTest : public ::testing::Test {
protected:
    std::unique_ptr<VoiceRecorderState> make(int maxSeconds) {
        auto state = std::make_unique<VoiceRecorderState>(
            maxSeconds, time.source(), [this](AppVoiceDraft d) { drafts.push_back(std::move(d)); },
            [this] { return std::make_unique<test::FakeRecordEngine>(log); });
        // Connected to the recorder as sender, so the connection ends with it. The codes land in
        // failures in the order they are emitted.
        QObject::connect(state.get(), &VoiceRecorderState::failed, [this](const QString& t) { failures << t; });
        return state;
    }
    // Starts and records for ms with one level sample per 100 ms.
    void record(VoiceRecorderState& r, qint64 ms, double level = 0.5) {
        test::await(r.start());
        ASSERT_TRUE(r.recording());
        for (qint64 t = 0; t < ms; t += 100) {
            time.advance(std::min<qint64>(100, ms - t));
            // The callback may be empty, so it is checked before each sample.
            if (log->onLevel) log->onLevel(level);
        }
    }

    test::ManualTime time;
    std::shared_ptr<test::FakeRecordEngine::Log> log = std::make_shared<test::FakeRecordEngine::Log>();
    std::vector<AppVoiceDraft> drafts;
    QStringList failures;
};

TEST_F(VoiceRecorderTest, MaximumIsClampedAndReachedByItself) {
    // Requested maximums are held to 5 to 120 seconds: 200 becomes 120, 3 becomes 5, and 60 passes
    // unchanged.
    const struct {
        int asked, max;
        QString clock;
    } cases[] = {{200, 120, QStringLiteral("00:00 / 02:00")},
                 {3, 5, QStringLiteral("00:00 / 00:05")},
                 {60, 60, QStringLiteral("00:00 / 01:00")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        drafts.clear();
        auto r = make(c.asked);
        EXPECT_EQ(r->maxSeconds(), c.max);
        test::await(r->start());
        EXPECT_EQ(r->clockText(), c.clock);
        // The ticker ends it within one 200 ms tick of the maximum.
        time.advance(c.max * 1000 - 200);
        EXPECT_TRUE(r->recording());
        time.advance(200);
        // The ticker starts the stop without anyone awaiting it, so the test spins until the
        // recorder has finished.
        ASSERT_TRUE(test::spinUntil([&] { return !r->recording(); }));
        ASSERT_EQ(drafts.size(), 1u);
        EXPECT_EQ(drafts[0].seconds, c.max);
        EXPECT_EQ(drafts[0].bytes, log->content);
        EXPECT_EQ(time.live(), 0);  // the ticker is gone
    }
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(VoiceRecorderTest, ShortRecordingsAreRefusedAndLengthsRounded) {
    // The limit applies to the real length, not the rounded one: 800 ms would round to 1 s but is
    // refused, while exactly 1000 ms is accepted. Accepted lengths go to the nearest second, so
    // 1400 gives 1 and 1600 gives 2.
    const struct {
        qint64 ms;
        std::optional<int> seconds;  // none: refused as too short
    } cases[] = {{800, std::nullopt}, {999, std::nullopt}, {1000, 1}, {1400, 1}, {1600, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        drafts.clear();
        failures.clear();
        auto r = make(60);
        ASSERT_NO_FATAL_FAILURE(record(*r, c.ms));
        test::await(r->finish());
        EXPECT_FALSE(r->recording());
        EXPECT_FALSE(r->busy());
        // The temporary file is removed whether the recording was delivered or refused.
        EXPECT_FALSE(QFile::exists(log->files.last()));
        if (c.seconds) {
            ASSERT_EQ(drafts.size(), 1u);
            EXPECT_EQ(drafts[0].seconds, *c.seconds);
            // The wave has 64 entries even for the 1 s recording, which supplied just ten level
            // samples.
            EXPECT_EQ(drafts[0].wave.size(), 64u);
            EXPECT_TRUE(failures.isEmpty());
        } else {
            EXPECT_TRUE(drafts.empty());
            EXPECT_EQ(failures, QStringList{QStringLiteral("ugc_voice_too_short")});
        }
    }
    // An empty file is refused as well.
    log->content.clear();
    failures.clear();
    auto r = make(60);
    // Three seconds is long enough, so the refusal comes from the empty content, reported under
    // the same code as a short recording.
    ASSERT_NO_FATAL_FAILURE(record(*r, 3000));
    test::await(r->finish());
    EXPECT_EQ(failures, QStringList{QStringLiteral("ugc_voice_too_short")});
}

TEST_F(VoiceRecorderTest, RefusalCancelAndLeavingDeleteTheFile) {
    log->refuse = true;
    // A refused start leaves the recorder idle, and this same object is used again for the
    // successful recordings below.
    auto r = make(60);
    test::await(r->start());
    EXPECT_FALSE(r->recording());
    EXPECT_FALSE(r->busy());
    EXPECT_EQ(failures, QStringList{QStringLiteral("ugc_voice_no_permission")});

    // Cancel: nothing delivered, the file gone, back to the start button.
    log->refuse = false;
    ASSERT_NO_FATAL_FAILURE(record(*r, 2000));
    const QString first = log->files.last();
    EXPECT_TRUE(QFile::exists(first));
    test::await(r->cancel());
    EXPECT_FALSE(r->recording());
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(drafts.empty());
    EXPECT_EQ(time.live(), 0);

    // While finishing, a second finish, a cancel and a start change nothing.
    ASSERT_NO_FATAL_FAILURE(record(*r, 2000));
    log->stopReply = std::make_shared<test::HeldReply>();
    // The task begins running when called and suspends at the held stop, so busy is already true
    // before it is awaited.
    auto finishing = r->finish();
    EXPECT_TRUE(r->busy());
    // These three must return at once while the stop is held; if one waited for it, the test could
    // not reach the line that opens the reply. The single cancel counted below is the one from the
    // earlier cancellation.
    test::await(r->finish());
    test::await(r->cancel());
    test::await(r->start());
    EXPECT_EQ(log->calls.count(QStringLiteral("stop")), 1);
    EXPECT_EQ(log->calls.count(QStringLiteral("cancel")), 1);
    log->stopReply->open();
    test::await(std::move(finishing));
    ASSERT_EQ(drafts.size(), 1u);
    log->stopReply.reset();

    // Leaving the page while recording cancels (deleting the file) and disposes.
    ASSERT_NO_FATAL_FAILURE(record(*r, 1500));
    const QString last = log->files.last();
    // A destructor cannot await, so cancelling and disposing go on after the object is gone. The
    // test spins until dispose is the last call before checking the file.
    r.reset();
    ASSERT_TRUE(test::spinUntil([&] { return log->calls.endsWith(QStringLiteral("dispose")); }));
    EXPECT_FALSE(QFile::exists(last));
    EXPECT_EQ(log->calls.count(QStringLiteral("cancel")), 2);
    EXPECT_EQ(drafts.size(), 1u);
}

TEST(VoiceRecorderWave, CompressTakesTheLoudestLevelPerSlot) {
    EXPECT_EQ(VoiceRecorderState::compress({}), std::vector<int>(64, 0));
    std::vector<double> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(i / 10.0);
    const auto wave = VoiceRecorderState::compress(ten);
    ASSERT_EQ(wave.size(), 64u);
    // With fewer levels than slots, levels repeat: slot i takes level i * 10 / 64 in whole
    // numbers. Slots 0 to 6 use level 0, slot 7 uses level 1, and slot 63 uses level 9, where 0.9
    // * 255 rounds to 230.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(wave[size_t(i)], int(std::lround(ten[size_t(i * 10 / 64)] * 255))) << i;
    // More levels than slots: each slot holds the loudest of its share; out-of-range levels are clamped.
    std::vector<double> many(128, 0.1);
    many[3] = 0.9;
    many[127] = 2.0;
    const auto folded = VoiceRecorderState::compress(many);
    EXPECT_EQ(folded[1], 230);
    EXPECT_EQ(folded[2], 26);
    EXPECT_EQ(folded[63], 255);
}

}  // namespace
}  // namespace zk
