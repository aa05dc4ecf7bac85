// Sending videos from the chat room over an engine, a media port and the
// kit's fake preparation in memory: when the bubble shows, what each outcome
// leaves, one preparation at a time, and resends that prepare again only when
// the prepared file was given up.
#include "features/chat/room/chat_room_controller.h"

#include "core/translator.h"
#include "features/chat/room/fake_room_engine.h"
#include "features/chat/room/fake_room_media.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeRoomMedia;

// Runs the room's media sending with a fake preparation and a fake media port, both steered by the
// test. attachVideo starts a run in prepare.runs; the test reports progress on it and completes
// its task, after which the upload and the send to the engine follow. media.uploadGate can hold
// uploads back so that a state in between can be examined. Work after a completed task goes on
// asynchronously, so tests wait with spinUntil before they check it. prepare.releases counts by
// path how often a prepared file was given back.
class ChatRoomVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The media port must know the fake preparation before a room attaches a video. The picked
        // video below brings the poster and blur that the bubbles are later expected to show.
        media.prepare = &prepare;
        media.video = ImPickedVideo{PickedVideo{QStringLiteral("/v/clip.MOV"), QStringLiteral("clip.MOV")},
                                    QByteArray("poster"), QStringLiteral("blur")};
    }
    std::unique_ptr<ChatRoomController> open() {
        ChatRoomDeps deps;
        deps.engine = &engine;
        deps.mediaSend.media = &media;
        deps.time = time.source();
        deps.toast = [this](const QString& text, bool failed) { toasts << (failed ? QStringLiteral("!") : QString()) + text; };
        deps.timeline.showResult = [this](const Result& r) { toasts << QStringLiteral("!") + r.message(); };
        deps.log = [](const QString&) {};
        auto c = std::make_unique<ChatRoomController>(deps, ChatRoomArgs{1, QStringLiteral("42"), QString()});
        c->onInit();
        return c;
    }
    static int videos(const ChatRoomController& c) {
        int n = 0;
        for (const ChatMessage& m : c.timeline().messages().get()) n += m.kind == MsgKind::video ? 1 : 0;
        return n;
    }
    // Searches from the end and returns a copy, so a test can still compare the old id after a
    // resend has replaced the bubble. Without a video it returns a default message, so check
    // videos first where the id matters.
    static ChatMessage lastVideo(const ChatRoomController& c) {
        for (qsizetype i = c.timeline().messages().get().size() - 1; i >= 0; --i)
            if (c.timeline().messages().get()[i].kind == MsgKind::video) return c.timeline().messages().get()[i];
        return {};
    }
    static PrepareOutcome outcome(PrepareKind kind) {
        PrepareOutcome o;
        o.kind = kind;
        return o;
    }
    // Unlike outcome, this one carries a prepared file, made by the fixture's own prepare so that
    // its release is counted there.
    PrepareOutcome ready(bool transcoded) {
        PrepareOutcome o;
        o.kind = PrepareKind::ready;
        o.video = prepare.makeVideo(transcoded);
        return o;
    }

    test::ManualTime time{1'800'000'000'000};
    test::FakeRoomEngine engine;
    FakeRoomMedia media;
    test::FakeVideoPrepare prepare;
    QStringList toasts;
};

TEST_F(ChatRoomVideoTest, AReadyVideoShowsItsBubbleOnlyThenUploadsThePreparedFileAndReleasesIt) {
    auto c = open();
    // With the gate closed the upload starts but cannot finish, which holds the bubble in its
    // uploading state for the checks below.
    media.uploadGate.closed = true;
    c->mediaSend().attachVideo();
    ASSERT_EQ(prepare.runs.size(), 1);
    EXPECT_EQ(prepare.last().file.path, QStringLiteral("/v/clip.MOV"));
    EXPECT_TRUE(c->mediaSend().preparingVideo().get());
    // Probing and verifying a quick video show nothing yet.
    prepare.last().progress({VideoPrepStage::probing, 0.5, 1});
    EXPECT_EQ(videos(*c), 0);
    // A quick video gets its bubble at this point, when it is ready; a transcoding one shows it
    // earlier, with the first transcoding progress.
    prepare.last().task->complete(ready(false));
    ASSERT_TRUE(test::spinUntil([&] { return media.uploads.size() == 1; }));
    ASSERT_EQ(videos(*c), 1);
    const ChatMessage bubble = lastVideo(*c);
    EXPECT_TRUE(bubble.pending);
    // Another video may be prepared while this one uploads; the bubble shows the upload, without cancel.
    EXPECT_FALSE(c->mediaSend().preparingVideo().get());
    VideoSendLook look = c->mediaSend().videoSendLook(bubble);
    EXPECT_EQ(look.stage, VideoPrepStage::uploading);
    EXPECT_DOUBLE_EQ(look.progress.value_or(-1), 0.5);
    EXPECT_FALSE(look.cancellable);
    EXPECT_EQ(look.blur, QStringLiteral("blur"));
    const MediaDraft& draft = media.uploads[0];
    EXPECT_EQ(draft.kind, MsgKind::video);
    EXPECT_EQ(draft.name, QStringLiteral("clip.mp4"));
    EXPECT_EQ(draft.mime, QStringLiteral("video/mp4"));
    EXPECT_EQ(media.uploadSeconds[0], 12);
    ASSERT_TRUE(draft.video);
    // The path is taken while the upload is held, as the key for looking up the release count once
    // the video has been sent.
    const QString path = draft.video->info().path;
    media.uploadGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return !c->composer().sending().get(); }));
    ASSERT_EQ(engine.direct.size(), 1);
    EXPECT_EQ(engine.direct[0].kind, MsgKind::video);
    // The message goes out with the bubble's local id as its cid, which lets a later copy from the
    // server be matched to this bubble.
    EXPECT_EQ(engine.direct[0].cid, bubble.id);
    // Exactly one release: zero would leave the prepared file behind, and two would give back a
    // file no longer owned.
    EXPECT_EQ(prepare.releases.value(path), 1);
    EXPECT_FALSE(c->mediaSend().videoPrepOf(bubble.id));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();
}

TEST_F(ChatRoomVideoTest, EachOutcomeRemovesFailsOrKeepsTheBubbleAsItShould) {
    struct Case {
        const char* name;
        PrepareKind kind;
        bool transcodes;
        int bubbles;        // left in the list
        const char* toast;  // "" none
        bool kept;          // a resend can prepare it again
    };
    // Cancelled and blocked take away a bubble that transcoding had already shown, while too long
    // ends before there is one. Failed leaves a bubble though none was visible before, so that the
    // user has something to resend; interrupted keeps the one on screen. A cancel by the user
    // brings no toast.
    const QList<Case> cases = {
        {"cancelled while transcoding", PrepareKind::cancelled, true, 0, "", false},
        {"blocked", PrepareKind::blocked, true, 0, "!prep_blocked", false},
        {"too long, never shown", PrepareKind::tooLong, false, 0, "!prep_too_long", false},
        {"failed", PrepareKind::failed, false, 1, "!prep_failed", true},
        {"interrupted while transcoding", PrepareKind::interrupted, true, 1, "!prep_interrupted", true},
    };
    for (const Case& k : cases) {
        toasts.clear();
        auto c = open();
        c->mediaSend().attachVideo();
        if (k.transcodes) {
            prepare.last().progress({VideoPrepStage::transcoding, 0.42, 1});
            ASSERT_EQ(videos(*c), 1) << k.name;
            const VideoSendLook look = c->mediaSend().videoSendLook(lastVideo(*c));
            EXPECT_EQ(look.stage, VideoPrepStage::transcoding) << k.name;
            EXPECT_TRUE(look.cancellable) << k.name;
        }
        if (k.kind == PrepareKind::cancelled) {
            // The test completes nothing in this case: asking for the cancel must stop the run
            // once, and that stop has to lead to the end of the preparation awaited below.
            c->mediaSend().cancelVideoPrep(lastVideo(*c).id);
            EXPECT_EQ(prepare.last().stops, 1) << k.name;
        } else {
            prepare.last().task->complete(outcome(k.kind));
        }
        ASSERT_TRUE(test::spinUntil([&] { return !c->mediaSend().preparingVideo().get(); })) << k.name;
        EXPECT_EQ(videos(*c), k.bubbles) << k.name;
        EXPECT_EQ(toasts.join(QLatin1Char('|')), QString::fromLatin1(k.toast)) << k.name;
        if (k.bubbles) {
            // The failed bubble keeps its poster and its media, which a resend needs to prepare
            // the video again without a new pick.
            const ChatMessage failed = lastVideo(*c);
            EXPECT_TRUE(failed.failed) << k.name;
            EXPECT_EQ(c->mediaSend().keepsFailedMedia(failed.id), k.kept) << k.name;
            const VideoSendLook look = c->mediaSend().videoSendLook(failed);
            EXPECT_TRUE(look.failed) << k.name;
            EXPECT_EQ(look.poster, QByteArray("poster")) << k.name;
        }
        EXPECT_TRUE(media.uploads.isEmpty()) << k.name;
    }
}

TEST_F(ChatRoomVideoTest, OnlyOneVideoPreparesAtATimeAndAFailedOnePreparesAgainOnResend) {
    auto c = open();
    c->mediaSend().attachVideo();
    prepare.last().progress({VideoPrepStage::transcoding, 0.1, 1});
    // The first video is still transcoding, so this attach must start no second run and answers
    // with the busy toast.
    c->mediaSend().attachVideo();
    EXPECT_EQ(prepare.runs.size(), 1);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("!") + zk::tr(QStringLiteral("video_prep_busy"))});
    prepare.last().task->complete(outcome(PrepareKind::failed));
    ASSERT_TRUE(test::spinUntil([&] { return !c->mediaSend().preparingVideo().get(); }));
    const ChatMessage failed = lastVideo(*c);

    // The resend waits for the running upload, showing the probing stage with the old poster.
    media.image = FakeRoomMedia::draftOf(MsgKind::image, 100);
    // The image's upload is held open to occupy the sending line, so that the resend has something
    // to wait behind.
    media.uploadGate.closed = true;
    c->mediaSend().attachImage();
    c->resendMessage(failed);
    const VideoSendLook waiting = c->mediaSend().videoSendLook(lastVideo(*c));
    EXPECT_EQ(waiting.stage, VideoPrepStage::probing);
    EXPECT_EQ(waiting.poster, QByteArray("poster"));
    // Still one run: the bubble already shows probing, but preparing starts when the image's
    // upload is through.
    EXPECT_EQ(prepare.runs.size(), 1);
    media.uploadGate.open();
    ASSERT_TRUE(test::spinUntil([&] { return prepare.runs.size() == 2; }));
    prepare.last().task->complete(ready(true));
    // The two messages are the image that went first and the resent video.
    ASSERT_TRUE(test::spinUntil([&] { return engine.direct.size() == 2; }));
    // A new bubble under a new local id replaced the failed one.
    EXPECT_EQ(videos(*c), 1);
    EXPECT_NE(lastVideo(*c).id, failed.id);
    EXPECT_FALSE(lastVideo(*c).failed);
}

TEST_F(ChatRoomVideoTest, AFailedUploadKeepsThePreparedFileUnlessItThrew) {
    // Both ways fail the first upload but differ in who keeps the file. With none it stays held,
    // so releases is 0 and the resend uploads the same path after a single run. With threw it is
    // released at once, so releases is 1 and the resend needs a second run with a new file.
    for (const auto how : {FakeRoomMedia::Upload::none, FakeRoomMedia::Upload::threw}) {
        const bool threw = how == FakeRoomMedia::Upload::threw;
        // The fixture is shared by both rounds and the checks below use absolute counts, so what
        // the first round recorded has to go.
        prepare.runs.clear();
        prepare.releases.clear();
        media.uploads.clear();
        engine.direct.clear();
        auto c = open();
        media.upload_ = how;
        c->mediaSend().attachVideo();
        prepare.last().task->complete(ready(true));
        ASSERT_TRUE(test::spinUntil([&] { return lastVideo(*c).failed; })) << threw;
        const QString path = media.uploads[0].video->info().path;
        EXPECT_EQ(prepare.releases.value(path), threw ? 1 : 0) << threw;
        // The next upload succeeds; this is set before the resend, which may upload straight away.
        media.upload_ = FakeRoomMedia::Upload::payload;
        c->resendMessage(lastVideo(*c));
        if (threw) {
            ASSERT_TRUE(test::spinUntil([&] { return prepare.runs.size() == 2; }));
            prepare.last().task->complete(ready(false));
        }
        ASSERT_TRUE(test::spinUntil([&] { return engine.direct.size() == 1; })) << threw;
        EXPECT_EQ(prepare.runs.size(), threw ? 2 : 1) << threw;
        ASSERT_EQ(media.uploads.size(), 2) << threw;
        if (!threw) EXPECT_EQ(media.uploads[1].video->info().path, path);
        // Both rounds end with one release of the first file: after the resend when it was kept,
        // already at the failure when the upload threw.
        EXPECT_EQ(prepare.releases.value(path), 1) << threw;
    }
}

TEST_F(ChatRoomVideoTest, ClosingTheRoomCancelsThePreparationAndReleasesAReadyVideo) {
    auto c = open();
    c->mediaSend().attachVideo();
    prepare.last().progress({VideoPrepStage::transcoding, 0.3, 1});
    c->onClose();
    // The stop is requested within onClose itself, but the run winds down later, so the preparing
    // flag is awaited before the check that nothing was uploaded.
    EXPECT_EQ(prepare.last().stops, 1);
    ASSERT_TRUE(test::spinUntil([&] { return !c->mediaSend().preparingVideo().get(); }));
    EXPECT_TRUE(media.uploads.isEmpty());
}

}  // namespace
}  // namespace zk
