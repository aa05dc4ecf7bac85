// The chat video's player page over a scripted download and a backend player
// in memory: the loading line, playing, the first failure written once as a
// scrubbed line with the bytes offered elsewhere, an initialisation that never
// ends (on the injected clock), an unsupported host, expiry with retry, and
// recall notices of this message and of another conversation.
#include "features/chat/room/video_page_controller.h"
#include "features/chat/room/ui/video_page.h"

#include "core/translator.h"
#include "platform/media/media_backend.h"
#include "platform/media/video_playback.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_video_controls.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// A video from 2002, who is not the account 1001 used by open(). The id also goes into the file
// key, so "m1" downloads "f-m1". The mime type, length and name in the content come back later in
// the checks of the log line and of sharing.
ChatMessage videoMessage(const QString& id, const QString& convKey) {
    ChatMessage m;
    m.id = id;
    m.convkey = convKey;
    m.kind = MsgKind::video;
    m.fromsn = QStringLiteral("2002");
    m.content = QStringLiteral(R"({"filekey":"f-%1","key":"a2V5","name":"holiday.mp4","mime":"video/mp4","size":4096,"seconds":75})")
                    .arg(id);
    return m;
}

// What the test and the fake player share. It belongs to both, so the counts can still be read
// after the page has let its player go.
struct PlayerLog {
    int plays = 0;
    int disposed = 0;
    VideoPlayerReading reading;
    std::function<void()> onChange;
};

// A player that does nothing by itself. play() only counts, so the reading changes solely when a
// test edits it and calls the listener through change().
class FakeBackendPlayer : public VideoPlayer {
public:
    explicit FakeBackendPlayer(std::shared_ptr<PlayerLog> log) : m_log(std::move(log)) {}
    QCoro::Task<> dispose() override {
        // Repeated calls are counted, not swallowed, so an expected 1 also proves that nothing
        // disposed of the player twice.
        ++m_log->disposed;
        co_return;
    }
    VideoPlayerReading reading() const override { return m_log->reading; }
    void setOnChange(std::function<void()> fn) override { m_log->onChange = std::move(fn); }
    void setOnFrame(std::function<void(const QImage&)>) override {}
    void play() override { ++m_log->plays; }
    void pause() override {}
    void seek(qint64) override {}
    void setVolume(double) override {}

private:
    std::shared_ptr<PlayerLog> m_log;
};

// Handlers an event source keeps with their context.
struct RecallHook {
    QList<std::pair<QPointer<QObject>, std::function<void(const ChatMessage&)>>> handlers;
    void fire(const ChatMessage& m) const {
        // A handler whose context object has been destroyed is skipped, since its QPointer is null
        // by then.
        for (const auto& [ctx, fn] : handlers)
            if (ctx) fn(m);
    }
};

class VideoPageTest : public ::testing::Test {
protected:
    // Makes a page controller over the fixture without starting it; the test calls start() or
    // load(). The callbacks use the fixture's fields at the time of each call, so a test may
    // change fetchResult or supports after this returns.
    std::unique_ptr<VideoPageController> open(const ChatMessage& m) {
        VideoPageDeps d;
        d.fetch = [this](Attachment, int kind, ImFetchOptions o) -> QCoro::Task<ImMediaFetch> {
            EXPECT_EQ(kind, MsgKind::video);
            forces << o.force;
            // One quarter of the bytes is reported before every answer, even a failed one, so the
            // progress has a known value: 1024 of 4096.
            if (o.onBytes) o.onBytes(1024, 4096);
            co_return fetchResult;
        };
        d.mySn = [] { return QStringLiteral("1001"); };
        d.supportsPlayback = [this] { return supports; };
        d.open = [this](QByteArray bytes, QString, QString) -> QCoro::Task<std::unique_ptr<PlayableVideo>> {
            opened << bytes;
            // Every player opened in a test writes to the same log, so its counts cover the whole
            // test.
            auto backend = std::make_shared<FakeBackendPlayer>(player);
            co_return std::make_unique<PlayableVideo>(backend, []() -> QCoro::Task<> { co_return; });
        };
        d.share = [this](QByteArray bytes, QString, QString name) -> QCoro::Task<> {
            // Keeps the name and the size in one text, such as "holiday.mp4:4096".
            shared << name + QLatin1Char(':') + QString::number(bytes.size());
            co_return;
        };
        d.logFailure = [this](const QString& line) { lines << line; };
        d.onRecall = [this](QObject* ctx, std::function<void(const ChatMessage&)> fn) {
            recalls.handlers.append({ctx, std::move(fn)});
        };
        d.time = time.source();
        return std::make_unique<VideoPageController>(d, m);
    }
    // Edits the reading first and tells the listener afterwards, since the listener finds out what
    // changed by reading it. There is no listener until a player has been opened.
    void change(const std::function<void(VideoPlayerReading&)>& edit) {
        edit(player->reading);
        if (player->onChange) player->onChange();
    }

    test::ManualTime time{1'800'000'000'000};
    std::shared_ptr<PlayerLog> player = std::make_shared<PlayerLog>();
    // The default answer has as many bytes as the message's content states.
    ImMediaFetch fetchResult{MediaFetchState::ok, QByteArray(4096, 'v'), nullptr};
    bool supports = true;
    QList<bool> forces;
    QList<QByteArray> opened;
    QStringList shared;
    QStringList lines;
    RecallHook recalls;
};

TEST_F(VideoPageTest, TheLoadingLineFollowsTheBytesAndThePreparingStep) {
    auto c = open(videoMessage(QStringLiteral("m1"), QStringLiteral("1:2002")));
    EXPECT_EQ(c->bytesText(), zk::tr(QStringLiteral("msg_video_preparing")));
    // Empty, not zero, as long as no bytes have been reported.
    EXPECT_FALSE(c->fraction());
    // Bytes without preparing yet: the fraction and both counts.
    fetchResult = ImMediaFetch::of(MediaFetchState::failed);
    test::await(c->load());
    EXPECT_EQ(c->errorText().get(), zk::tr(QStringLiteral("msg_load_failed")));
    // 1024 / 4096 is 0.25, and it stays after the failure. The fallback of -1 makes a missing
    // fraction a plain mismatch.
    EXPECT_DOUBLE_EQ(c->fraction().value_or(-1), 0.25);
    EXPECT_EQ(c->bytesText(), zk::tr(QStringLiteral("msg_video_bytes_of"),
                                     {{QStringLiteral("got"), QStringLiteral("1.0 KB")},
                                      {QStringLiteral("total"), QStringLiteral("4.0 KB")}}));
    // A failed download never gets as far as opening a player.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(VideoPageTest, APlayerThatFailsTwiceWritesOneLineAndOffersTheBytesElsewhere) {
    auto c = open(videoMessage(QStringLiteral("m1"), QStringLiteral("1:2002")));
    // Declared after the controller it refers to, so it is destroyed first.
    VideoPageView view(*c, time.source());
    view.resize(420, 640);
    c->start();
    // Opening was asked for, but the page offers no player until the reading says loaded.
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 1; }));
    EXPECT_FALSE(c->player());  // initialising
    EXPECT_FALSE(view.controls());
    change([](VideoPlayerReading& r) {
        r.loaded = true;
        r.durationMs = 75000;
    });
    ASSERT_TRUE(test::spinUntil([&] { return c->player() != nullptr; }));
    EXPECT_EQ(player->plays, 1);
    // The fake's play() leaves the reading as it was, so the page still counts as preparing
    // although play was called.
    EXPECT_TRUE(c->preparing().get());
    // The view puts the kit's controls over the picture, and takes them away on failure.
    ASSERT_TRUE(view.controls());
    EXPECT_EQ(view.controls()->state().durationMs(), 75000);
    // The same failure is reported twice in a row. The line, the disposal and the error must each
    // happen once.
    change([](VideoPlayerReading& r) { r.failed = true; });
    change([](VideoPlayerReading& r) { r.failed = true; });
    ASSERT_TRUE(test::spinUntil([&] { return !c->errorText().get().isEmpty(); }));
    EXPECT_EQ(c->failuresLogged(), 1);
    ASSERT_EQ(lines.size(), 1);
    // The failure came after the player had loaded, so the stage is render; one that never loads
    // gives init.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("stage=render"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("mime=video/mp4"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("seconds=75"))) << lines[0].toStdString();
    // The file's name must stay out of the log, though it is passed on when the video is shared.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("holiday"))) << lines[0].toStdString();
    EXPECT_FALSE(c->player());
    EXPECT_FALSE(view.controls());
    EXPECT_EQ(player->disposed, 1);
    EXPECT_EQ(c->errorText().get(), zk::tr(QStringLiteral("msg_video_play_failed_save")));
    ASSERT_TRUE(c->hasShareBytes());
    c->openElsewhere();
    // No waiting is needed: a QCoro task starts at once, and the scripted share has nothing to
    // wait for.
    EXPECT_EQ(shared, QStringList{QStringLiteral("holiday.mp4:4096")});
}

TEST_F(VideoPageTest, AnInitialisationThatNeverEndsFailsAfterThirtySeconds) {
    auto c = open(videoMessage(QStringLiteral("m1"), QStringLiteral("1:2002")));
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 1; }));
    // Stops one millisecond short of the limit, then steps onto it, which pins the boundary
    // without real waiting. The player must have been opened before the clock moves, hence the
    // wait above.
    time.advance(VideoPageController::kInitLimitMs - 1);
    EXPECT_TRUE(lines.isEmpty());
    time.advance(1);
    ASSERT_TRUE(test::spinUntil([&] { return lines.size() == 1; }));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("stage=init"))) << lines[0].toStdString();
    EXPECT_EQ(player->plays, 0);
    // The player is disposed of even though it never loaded or played.
    EXPECT_EQ(player->disposed, 1);
}

TEST_F(VideoPageTest, AHostWithoutPlaybackAndExpiredMediaShowTheirViews) {
    supports = false;
    auto c = open(videoMessage(QStringLiteral("m1"), QStringLiteral("1:2002")));
    // The bytes are fetched before the missing playback is reported, which is why they can still
    // be offered for sharing.
    test::await(c->load());
    EXPECT_EQ(c->errorText().get(), zk::tr(QStringLiteral("msg_play_unsupported")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("stage=unsupported kind=error"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("why=supportsVideoPlayback=false"))) << lines[0].toStdString();
    EXPECT_TRUE(c->hasShareBytes());

    auto gone = open(videoMessage(QStringLiteral("m2"), QStringLiteral("1:2002")));
    fetchResult = ImMediaFetch::of(MediaFetchState::expired);
    test::await(gone->load());
    EXPECT_TRUE(gone->expired().get());
    // Playback is still unsupported here, so a successful retry ends with an error text and not
    // with a player. The wait below relies on that.
    fetchResult = ImMediaFetch{MediaFetchState::ok, QByteArray(10, 'v'), nullptr};
    gone->retry();
    ASSERT_TRUE(test::spinUntil([&] { return !gone->expired().get() && !gone->errorText().get().isEmpty(); }));
    // The first entry belongs to the other controller's load. The two left show that a first load
    // does not force a fresh download and that a retry does.
    EXPECT_EQ(forces.mid(1), (QList<bool>{false, true}));
}

TEST_F(VideoPageTest, ARecallOfThisMessageStopsThePlayerOneElsewhereDoesNothing) {
    ChatMessage shown = videoMessage(QStringLiteral("m1"), QStringLiteral("1:2002"));
    auto c = open(shown);
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return opened.size() == 1; }));
    change([](VideoPlayerReading& r) { r.loaded = true; });
    ASSERT_TRUE(test::spinUntil([&] { return c->player() != nullptr; }));
    ChatMessage other = shown;
    // The message id stays the same and only the conversation differs, so matching by id alone
    // would wrongly stop the player.
    other.convkey = QStringLiteral("2:g1");
    recalls.fire(other);
    EXPECT_TRUE(c->player());
    recalls.fire(shown);
    EXPECT_FALSE(c->player());
    EXPECT_EQ(c->errorText().get(), zk::tr(QStringLiteral("chat_recalled")));
    // The downloaded bytes go as well, so a recalled video can no longer be shared.
    EXPECT_FALSE(c->hasShareBytes());
    // The player is gone from the page at once, but its disposal may finish later.
    ASSERT_TRUE(test::spinUntil([&] { return player->disposed == 1; }));
    // A second notice only replaces the text.
    recalls.fire(shown);
    EXPECT_EQ(player->disposed, 1);
    // A recall is not a playback failure and writes no line.
    EXPECT_TRUE(lines.isEmpty());
}

}  // namespace
}  // namespace zk
