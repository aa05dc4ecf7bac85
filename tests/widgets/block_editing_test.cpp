// The block editing state: text and extra blocks, the room rule, images and
// videos added under the caller's limits, uploads, preparation outcomes, and
// the prepared file released on every path.
#include "core/registry.h"
#include "support/snackbar_recorder.h"
#include "core/snackbar_util.h"
#include "support/block_fakes.h"
#include "support/test_util.h"
#include "widgets/app_block_editing.h"
#include "widgets/kit_ports.h"
#include "widgets/app_block_view.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace zk {
namespace {

using test::FakeBlockPlatform;
using test::FakeBlockUploads;
using test::FakeVideoPrepare;

// Base setup that tests start from and then change. The upload checks further down fix what each
// sort is used for: image.jpg goes under news_image, video.mp4 under news_video, and both
// thumb.jpg and cover.jpg under news_thumb.
AppBlockSetup newsSetup() {
    AppBlockSetup s;
    s.extras = {QStringLiteral("shop")};
    s.sorts = {QStringLiteral("news_image"), QStringLiteral("news_thumb"), QStringLiteral("news_video"),
               QStringLiteral("news_thumb")};
    s.maxImages = 9;
    s.maxVideos = 2;
    s.videoLimits = VideoLimits{VideoScene::news, 50 << 20, {QStringLiteral("mp4")}};
    // The toast checks expect @n to be replaced by the limit that was hit, so nine images give
    // "many_images:9". With a limit of one, the video text is looked up under the same key plus
    // "_one", giving "many_videos:1_one".
    s.texts.tooManyImages = QStringLiteral("many_images:@n");
    s.texts.tooManyVideos = QStringLiteral("many_videos:@n");
    s.texts.tooManyBlocks = QStringLiteral("many_blocks:@n");
    s.texts.needCover = QStringLiteral("need_cover");
    s.texts.coverTitle = QStringLiteral("cover_title");
    return s;
}

// Shared fixture: make() builds the object under test around the fake uploads, platform and
// preparation, while toasts and changes record what it reports. Tests steer it by editing setup,
// holding or opening the gates of the fakes, and completing preparation tasks by hand.
class BlockEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::onToast([this](const QString& text, int) { toasts << text; });
        // kitPorts() is shared by all tests in the process, so an extra registered by one test
        // would still be there in the next. It is cleared on both sides of each test.
        kitPorts().blockEditorExtras.clear();
    }
    void TearDown() override {
        Registry::instance().clear();
        kitPorts().blockEditorExtras.clear();
    }
    // The setup is handed over as a callable, so a test can change the setup member after make()
    // and the living object sees the new limits. The callbacks capture the fixture and the
    // services point at its fakes, so the returned object must not outlive the fixture.
    std::unique_ptr<AppBlockEditing> make() {
        return std::make_unique<AppBlockEditing>([this] { return setup; }, [this] { ++changes; },
                                                 AppBlockServices{&uploads, &platform, &prepare});
    }
    static QStringList kinds(const AppBlockEditing& e) {
        QStringList out;
        for (const auto& b : e.blocks().get()) out << b->kind;
        return out;
    }
    // Adds a video whose preparation is still running; the block is listed.
    AppEditBlockPtr listedVideo(AppBlockEditing& e) {
        test::await(e.addVideo());
        return e.blocks().get().isEmpty() ? nullptr : e.blocks().get().last();
    }

    AppBlockSetup setup = newsSetup();
    FakeBlockUploads uploads;
    FakeBlockPlatform platform;
    FakeVideoPrepare prepare;
    QStringList toasts;
    int changes = 0;
};

TEST_F(BlockEditingTest, TextAndExtraBlocksUnderTheRoomRule) {
    struct Case {
        const char* name;
        QStringList extras;
        bool registered;
        int maxBlocks;
        // Number of text blocks put in before the calls under test.
        int present;
        bool extraAdded;
        bool textAdded;
    };
    const Case cases[] = {
        {"allowed and registered", {QStringLiteral("shop")}, true, 0, 0, true, true},
        {"kind not allowed", {}, true, 0, 0, false, true},
        {"nothing registered", {QStringLiteral("shop")}, false, 0, 0, false, true},
        {"full at three", {QStringLiteral("shop")}, true, 3, 3, false, false},
        {"no limit at zero", {QStringLiteral("shop")}, true, 0, 30, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kitPorts().blockEditorExtras.clear();
        toasts.clear();
        // The factory's result does not matter here. Only the fact that one is registered decides
        // whether addExtra may succeed.
        if (c.registered) kitPorts().blockEditorExtras.add([](QWidget*, const AppEditBlockPtr&) { return nullptr; });
        setup.extras = c.extras;
        setup.maxBlocks = c.maxBlocks;
        auto e = make();
        for (int i = 0; i < c.present; ++i) e->addText(QStringLiteral("p"));
        const int before = int(e->blocks().get().size());
        // Reset after the filling above, so the counter covers only the extra and the text added
        // below.
        changes = 0;
        // The caller passes only data. The kind of the new block comes from the setup's extras,
        // which is why "shop" is expected further down.
        EXPECT_EQ(e->addExtra({{QStringLiteral("id"), QStringLiteral("7")}}), c.extraAdded);
        EXPECT_EQ(changes, c.extraAdded ? 1 : 0);
        if (c.extraAdded) {
            const auto& b = e->blocks().get().last();
            EXPECT_TRUE(b->isExtra);
            EXPECT_EQ(b->kind, QStringLiteral("shop"));
            EXPECT_EQ(b->data.value(QStringLiteral("id")), QStringLiteral("7"));
            EXPECT_EQ(b->state().get(), AppMediaState::done);
        }
        e->addText(QStringLiteral("h"));
        // Worked cases: full at three stays at 3 + 0 + 0 = 3, while a limit of zero means no
        // limit, so 30 present blocks become 30 + 1 + 1 = 32.
        EXPECT_EQ(int(e->blocks().get().size()), before + int(c.extraAdded) + int(c.textAdded));
        EXPECT_EQ(changes, c.extraAdded ? 1 : 0);  // an empty text block reports nothing by itself
        if (c.maxBlocks > 0 && !c.textAdded) {
            // value(0) yields an empty string when no toast was shown, so a missing toast fails
            // the comparison instead of reading past the end of the list.
            EXPECT_EQ(toasts.value(0), QStringLiteral("many_blocks:3"));
        }
    }
}

TEST_F(BlockEditingTest, RegistryReplacesAndNumbersKeepRising) {
    int used = 0;
    kitPorts().blockEditorExtras.add([&](QWidget*, const AppEditBlockPtr&) { used = 1; return nullptr; });
    // Neither call names a kind, and the second replaces the first. The lookup below must
    // therefore reach the factory that sets used to 2.
    kitPorts().blockEditorExtras.add([&](QWidget*, const AppEditBlockPtr&) { used = 2; return nullptr; });
    // Calling with two null arguments is fine because the factories above ignore both of them.
    kitPorts().blockEditorExtras.of(QStringLiteral("shop"))(nullptr, nullptr);
    EXPECT_EQ(used, 2);
    EXPECT_FALSE(kitPorts().blockEditorExtras.of(QStringLiteral("news")));

    auto first = make();
    auto a = first->textBlock(QStringLiteral("p"));
    // The first object is gone before the second exists, yet the numbers must still rise. The
    // counter therefore cannot live in the editing object, or blocks from two editors could share
    // a number.
    first.reset();
    auto second = make();
    auto b = second->mediaBlock(QStringLiteral("img"), QStringLiteral("k"), QStringLiteral("t"), 10, 10);
    auto c = second->extraBlock({});
    ASSERT_TRUE(c);
    EXPECT_LT(a->number, b->number);
    EXPECT_LT(b->number, c->number);
    // A media block built from keys that already exist has nothing left to upload, so it starts
    // out done.
    EXPECT_EQ(b->state().get(), AppMediaState::done);
}

TEST_F(BlockEditingTest, TypingRevisesOnceAndReorderMovesToTheFinalIndex) {
    auto e = make();
    auto block = e->textBlock(QStringLiteral("p"), QStringLiteral("ab"));
    e->appendBlocks({block});
    // The starting text "ab" and appendBlocks must not count as typing: after this one edit both
    // the revision and the change count are expected to be exactly 1.
    block->textCtrl->setText(QStringLiteral("abc"));
    EXPECT_EQ(e->textRevision().get(), 1);
    EXPECT_EQ(changes, 1);

    struct Case {
        int from, to;
        const char* expected;
    };
    // The target is the index after the move. For 0 to 2, A is taken out, leaving B,C, and put
    // back at index 2, giving B,C,A. Index 3 is past the end of three blocks and -1 is before the
    // start, so both leave the list alone.
    const Case cases[] = {{0, 2, "B,C,A"}, {2, 0, "C,A,B"}, {1, 1, "A,B,C"}, {0, 3, "A,B,C"}, {-1, 0, "A,B,C"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto r = make();
        QList<AppEditBlockPtr> abc;
        // The kinds serve as labels here, so kinds() shows the resulting order directly.
        for (const char* k : {"A", "B", "C"}) abc << r->textBlock(QString::fromLatin1(k));
        r->appendBlocks(abc);
        int notes = 0;
        QObject ctx;
        // The rejected moves expect zero notes, so subscribing must not call back with the current
        // value either.
        r->blocks().changes(&ctx, [&](const auto&) { ++notes; });
        r->reorder(c.from, c.to);
        EXPECT_EQ(kinds(*r).join(QLatin1Char(',')), QString::fromLatin1(c.expected));
        // Moving 1 to 1 counts as valid: the order stays the same, but the block is still removed
        // and inserted, which gives two notes.
        const bool valid = c.from >= 0 && c.to < 3;
        EXPECT_EQ(notes, valid ? 2 : 0);  // after the removal and after the insertion
    }
}

TEST_F(BlockEditingTest, CountsAndTextLength) {
    auto e = make();
    auto p = e->textBlock(QStringLiteral("p"), QStringLiteral("  \U0001F1E8\U0001F1F3 ok  "));  // a flag is one
    auto q = e->textBlock(QStringLiteral("quote"), QStringLiteral("e\u0301"));                // one with its accent
    auto img = e->mediaBlock(QStringLiteral("img"), QStringLiteral("k"), QStringLiteral("t"), 4, 3);
    e->appendBlocks({p, q, img});
    // The outer spaces are not counted. The first text leaves the flag, a space, o and k, which is
    // 4, and the accented e adds 1. The image adds nothing. Counting UTF-16 units would give 7 for
    // the first text alone, since the flag takes four of them.
    EXPECT_EQ(e->textLength(), 4 + 1);
    EXPECT_EQ(e->imageCount(), 1);
    EXPECT_FALSE(e->uploading());
    img->setState(AppMediaState::failed);
    EXPECT_TRUE(e->uploading());  // a failed block still holds the save back
    EXPECT_TRUE(e->canVideo());
    // The same object is asked again after each change, which relies on the setup being read
    // afresh on every call.
    setup.maxVideos = 0;
    EXPECT_FALSE(e->canVideo());
    setup.maxVideos = 1;
    // One video would be allowed and none is present, but without video limits a video still
    // cannot be added.
    setup.videoLimits.reset();
    EXPECT_FALSE(e->canVideo());
}

TEST_F(BlockEditingTest, ImageAllowanceAndBlockLimit) {
    struct Case {
        const char* name;
        // images and texts are the blocks present beforehand, and picked is how many pictures the
        // fake picker hands back.
        int maxImages, images, maxBlocks, texts, picked;
        int added;
        QString toast;
        bool pickerOpened;
    };
    // Both limits apply and the smaller room wins. In the first case 9 - 7 leaves room for 2 of 5
    // pictures, and no toast is expected. In the third, nine images would be allowed, but 10 - 9
    // leaves one block, so one picture goes in and the block limit is reported.
    const Case cases[] = {
        {"two of five fit", 9, 7, 0, 0, 5, 2, {}, true},
        {"images full", 9, 9, 0, 0, 1, 0, QStringLiteral("many_images:9"), false},
        {"one block left", 9, 0, 10, 9, 3, 1, QStringLiteral("many_blocks:10"), true},
        {"no block limit", 20, 0, 0, 30, 3, 3, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        platform.pickOptions.clear();
        setup.maxImages = c.maxImages;
        setup.maxBlocks = c.maxBlocks;
        auto e = make();
        QList<AppEditBlockPtr> present;
        for (int i = 0; i < c.images; ++i)
            present << e->mediaBlock(QStringLiteral("img"), QStringLiteral("k"), QStringLiteral("t"), 1, 1);
        for (int i = 0; i < c.texts; ++i) present << e->textBlock(QStringLiteral("p"));
        e->appendBlocks(present);
        QList<QByteArray> picks;
        for (int i = 0; i < c.picked; ++i) picks << QByteArray("img") + QByteArray::number(i);
        platform.picks = {picks};
        test::await(e->addImages());
        EXPECT_EQ(e->imageCount(), c.images + c.added);
        EXPECT_EQ(toasts.value(0), c.toast);
        // With no image room left the picker must not open at all, so the user is not asked to
        // choose pictures that would be turned away.
        EXPECT_EQ(platform.pickOptions.size(), c.pickerOpened ? 1 : 0);
        if (c.added > 0) {
            // New images go after the existing blocks, so the first one sits at the old size, for
            // example index 7 when seven images were present.
            const auto& first = e->blocks().get().at(present.size());
            EXPECT_EQ(first->preview, QByteArray("thumb:img0"));  // picker order
            EXPECT_EQ(first->state().get(), AppMediaState::done);
        }
    }
    ASSERT_FALSE(platform.pickOptions.isEmpty());
    EXPECT_TRUE(platform.pickOptions.last().multiple);
    // 2097152 bytes is 2 MiB. The options were cleared at the start of each case, so these checks
    // look at the last case, which does open the picker.
    EXPECT_EQ(platform.pickOptions.last().maxBytes, 2097152);
    EXPECT_EQ(platform.pickOptions.last().quality, 85);
}

TEST_F(BlockEditingTest, ImageUploadOutcomes) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QSet<QString> failing;
        AppMediaState state;
        // Names of the uploads in the order they are started. The thumbnail goes first, and when
        // it is not stored the image is not tried.
        QStringList uploaded;
    };
    const Case cases[] = {
        {"both stored", "photo", {}, AppMediaState::done, {"thumb.jpg", "image.jpg"}},
        {"thumbnail not stored", "photo", {QStringLiteral("thumb.jpg")}, AppMediaState::failed, {"thumb.jpg"}},
        {"image not stored", "photo", {QStringLiteral("image.jpg")}, AppMediaState::failed, {"thumb.jpg", "image.jpg"}},
        {"unreadable image", "bad", {}, AppMediaState::failed, {"thumb.jpg", "image.jpg"}},
        {"thumbnail codec fails: the image itself", "nothumb", {}, AppMediaState::done, {"thumb.jpg", "image.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys checked below end in 1 and 2 in the first case and again in the last, so the
        // fake's numbering has to start over with the cleared call list.
        uploads.calls.clear();
        uploads.failNames = c.failing;
        changes = 0;
        auto e = make();
        platform.picks = {{c.bytes}};
        test::await(e->addImages());
        ASSERT_EQ(e->blocks().get().size(), 1);
        const auto block = e->blocks().get().first();
        EXPECT_EQ(block->state().get(), c.state);
        EXPECT_EQ(uploads.names(), c.uploaded);
        // Only a finished picture is reported as a change. Listing the block or failing its upload
        // is not, since there is nothing new to save yet.
        EXPECT_EQ(changes, c.state == AppMediaState::done ? 1 : 0);
        if (c.state == AppMediaState::done) {
            EXPECT_EQ(block->thumb, QStringLiteral("key-thumb.jpg-1"));
            EXPECT_EQ(block->key, QStringLiteral("key-image.jpg-2"));
            EXPECT_EQ(block->w, 800);
            EXPECT_EQ(uploads.calls.at(0).sort, QStringLiteral("news_thumb"));
            EXPECT_EQ(uploads.calls.at(1).sort, QStringLiteral("news_image"));
            EXPECT_EQ(uploads.calls.at(1).contentType, QStringLiteral("image/jpeg"));
        } else {
            // A failed block must not carry a key, even when its thumbnail was stored, and it must
            // offer a retry.
            EXPECT_TRUE(block->key.isEmpty());
            ASSERT_TRUE(block->retry);
        }
        if (c.bytes == "nothumb") {
            EXPECT_EQ(block->preview, QByteArray("nothumb"));
        }
    }
    // A retry after the upload failed stores the picture.
    uploads.failNames = {QStringLiteral("image.jpg")};
    auto e = make();
    platform.picks = {{QByteArray("photo")}};
    test::await(e->addImages());
    auto block = e->blocks().get().first();
    uploads.failNames.clear();
    // The retry returns without anything to await, so the result is found by running the event
    // loop until the state changes.
    block->retry();
    EXPECT_TRUE(test::spinUntil([&] { return block->state().get() == AppMediaState::done; }));
}

TEST_F(BlockEditingTest, ScopedUploadsAndProgressShares) {
    setup.scope = {{QStringLiteral("merchantid"), QStringLiteral("s9")}};
    setup.allowPlain = true;
    uploads.gate.held = true;
    auto e = make();
    platform.picks = {{QByteArray("photo")}};
    // This returns although the upload is held: adding images ends once the block is listed and
    // its upload has begun, not when the upload is finished.
    test::await(e->addImages());
    auto block = e->blocks().get().first();
    EXPECT_EQ(block->state().get(), AppMediaState::uploading);
    EXPECT_TRUE(e->uploading());
    // Only the thumbnail has been started. The image upload waits for it, which is why the second
    // call appears only after the gate lets one through.
    ASSERT_EQ(uploads.calls.size(), 1);
    EXPECT_TRUE(uploads.calls.at(0).scoped);
    EXPECT_TRUE(uploads.calls.at(0).allowPlain);
    EXPECT_EQ(uploads.calls.at(0).scope.value(QStringLiteral("merchantid")), QStringLiteral("s9"));
    uploads.calls.at(0).progress(1.0);
    // The thumbnail takes the first 0.15 of the bar and the image the remaining 0.85. Half of the
    // image therefore shows 0.15 + 0.425 = 0.575.
    EXPECT_DOUBLE_EQ(block->progress().get(), 0.15);
    uploads.gate.step();
    ASSERT_TRUE(test::spinUntil([&] { return uploads.calls.size() == 2; }));
    uploads.calls.at(1).progress(0.5);
    EXPECT_DOUBLE_EQ(block->progress().get(), 0.15 + 0.85 * 0.5);
    uploads.gate.open();
    EXPECT_TRUE(test::spinUntil([&] { return block->state().get() == AppMediaState::done; }));
}

TEST_F(BlockEditingTest, DisposeIsOnceAndLateUploadsChangeNothing) {
    uploads.gate.held = true;
    auto e = make();
    platform.picks = {{QByteArray("photo")}};
    test::await(e->addImages());
    auto block = e->blocks().get().first();
    // Made before the disposal, so that the typing below tests whether an existing text block has
    // been cut off from the disposed object.
    auto text = e->textBlock(QStringLiteral("p"));
    e->dispose();
    e->dispose();
    uploads.gate.open();
    EXPECT_TRUE(test::spinUntil([&] { return uploads.calls.size() == 2; }));  // the running upload went on
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();  // let the late replies land
    // The block keeps the state it had at disposal. Late results must not write a key or report a
    // change to an owner that has finished with the object.
    EXPECT_EQ(block->state().get(), AppMediaState::uploading);
    EXPECT_TRUE(block->key.isEmpty());
    text->textCtrl->setText(QStringLiteral("late"));
    EXPECT_EQ(e->textRevision().get(), 0);
    EXPECT_EQ(changes, 0);
}

// Videos.

TEST_F(BlockEditingTest, SecondVideoWhileTheFirstWaitsForItsCover) {
    setup.maxVideos = 1;
    // Without a poster the user has to be asked for a cover, and the held gate keeps that dialog
    // open while the second video is tried.
    platform.poster.reset();
    platform.confirmGate.held = true;
    auto e = make();
    auto first = e->addVideo();
    prepare.last().progress({VideoPrepStage::transcoding, 0.1});  // no refusal yet: the cover dialog opens
    ASSERT_TRUE(test::spinUntil([&] { return !platform.confirms.isEmpty(); }));
    EXPECT_EQ(platform.confirms, QStringList{QStringLiteral("cover_title")});
    // The first video already uses up the allowance while it waits for its cover. Otherwise a
    // second one could slip past the limit of one.
    EXPECT_EQ(e->videoCount(), 1);
    test::await(e->addVideo());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("many_videos:1_one")}) << "one video at most: the singular's key";
    // Still one pick in total: the second attempt was refused before the picker opened.
    EXPECT_EQ(platform.videoPicks, 1);

    platform.confirmAnswer = false;  // declining drops the video
    platform.confirmGate.open();
    test::await(std::move(first));
    EXPECT_EQ(e->videoCount(), 0);
    EXPECT_TRUE(e->blocks().get().isEmpty());
    EXPECT_EQ(toasts.last(), QStringLiteral("need_cover"));
    EXPECT_TRUE(prepare.last().task->cancelled());
    // The preparation finishing anyway: its file is deleted.
    auto late = prepare.makeVideo(true);
    prepare.last().task->complete({PrepareKind::ready, late, {}, 0});
    EXPECT_TRUE(late->released());
    EXPECT_FALSE(QFile::exists(late->info().path));
}

// While a video without a poster waits to learn whether it can be prepared,
// the transcode start and the outcome may both arrive before it runs again:
// it must go on once, not once per report.
TEST_F(BlockEditingTest, CoverWaitResumesOnceWhenStartAndOutcomeArriveTogether) {
    struct Case {
        const char* name;
        PrepareKind kind;
        bool asksCover;
        QStringList toasts;
    };
    const Case cases[] = {
        {"refused", PrepareKind::blocked, false, {QStringLiteral("prep_blocked")}},
        {"ready", PrepareKind::ready, true, {QStringLiteral("need_cover")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        platform.confirms.clear();
        platform.poster.reset();
        platform.confirmGate.held = true;
        platform.confirmAnswer = false;
        auto e = make();
        auto op = e->addPickedVideo(PickedVideo{QStringLiteral("/videos/clip.mov"), QStringLiteral("clip.mov")});
        // The dialog has to wait until transcoding starts, since the video may still be refused
        // and the user would have chosen a cover for nothing.
        ASSERT_TRUE(platform.confirms.isEmpty());
        PreparedVideoPtr video = c.kind == PrepareKind::ready ? prepare.makeVideo(true) : nullptr;
        // Both reports are made back to back without running the event loop, so the waiting
        // operation sees the two of them together when it resumes.
        prepare.last().progress({VideoPrepStage::transcoding, 0.1});
        prepare.last().task->complete({c.kind, video, {}, 0});
        if (c.asksCover) {
            ASSERT_TRUE(test::spinUntil([&] { return !platform.confirms.isEmpty(); }));
            // A second resume would land here, inside the cover dialog's wait.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(platform.confirms.size(), 1);
            platform.confirmGate.open();
        }
        test::await(std::move(op));
        // Extra turns of the event loop give a wrong second resume the chance to show itself as
        // another dialog or toast before the checks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(e->blocks().get().isEmpty());
        EXPECT_EQ(e->videoCount(), 0);
        EXPECT_EQ(platform.confirms.size(), c.asksCover ? 1 : 0);
        // The whole list is compared, so a toast shown twice fails as well. In the refused case
        // the outcome wins over the transcode start and no cover is asked for.
        EXPECT_EQ(toasts, c.toasts);
        if (video) EXPECT_TRUE(video->released());
    }
}

TEST_F(BlockEditingTest, RefusalsBeforeAndAfterTheBlockIsListed) {
    struct Case {
        const char* name;
        bool poster;
        PrepareKind kind;
        bool earlyOutcome;  // before the block would be listed
        QString toast;
    };
    const Case cases[] = {
        {"no poster, refused before transcoding", false, PrepareKind::blocked, true, QStringLiteral("prep_blocked")},
        {"poster, refused early", true, PrepareKind::tooLong, true, QStringLiteral("prep_too_long")},
        {"poster, refused once listed", true, PrepareKind::blocked, false, QStringLiteral("prep_blocked")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        platform.confirms.clear();
        platform.poster = c.poster ? std::optional<QByteArray>("poster") : std::nullopt;
        // The gate is left open so that a dialog opened by mistake is recorded in confirms, rather
        // than leaving the test waiting.
        platform.confirmGate.held = false;
        auto e = make();
        if (c.earlyOutcome) {
            // A poster lookup that is held lets the outcome arrive first.
            platform.posterGate.held = true;
            auto op = e->addVideo();
            prepare.last().task->complete({c.kind, nullptr, QStringLiteral("size"), 99});
            EXPECT_EQ(e->videoCount(), 1);  // still pending
            platform.posterGate.open();
            test::await(std::move(op));
        } else {
            auto op = e->addVideo();
            // With a poster at hand the block is listed before addVideo first has to wait, so no
            // turn of the event loop is needed here.
            EXPECT_EQ(e->blocks().get().size(), 1);
            prepare.last().task->complete({c.kind, nullptr, {}, 0});
            test::await(std::move(op));
        }
        // A refusal takes the block out again and frees its place in the count, whether or not it
        // had been listed.
        EXPECT_TRUE(e->blocks().get().isEmpty());
        EXPECT_EQ(e->videoCount(), 0);
        EXPECT_TRUE(platform.confirms.isEmpty());
        EXPECT_EQ(toasts, QStringList{c.toast});
    }
}

TEST_F(BlockEditingTest, TranscodedVideoClimbsToDoneAndReleasesItsFile) {
    // Size and length as read from the picked file. The block shows them at first, and the
    // prepared file's 1280 and 12 replace them later.
    platform.meta = PickedVideoMeta{640, 360, 9};
    uploads.gate.held = true;
    auto e = make();
    auto op = e->addVideo();
    ASSERT_EQ(e->blocks().get().size(), 1);
    auto block = e->blocks().get().first();
    EXPECT_EQ(block->w, 640);
    EXPECT_EQ(block->preview, QByteArray("poster"));
    EXPECT_EQ(block->state().get(), AppMediaState::transcoding);
    EXPECT_EQ(block->stage().get(), VideoPrepStage::probing);
    prepare.last().progress({VideoPrepStage::transcoding, 1.7});
    // Preparation takes the first 0.6 of the bar. The reported 1.7 is cut to 1.0 before scaling,
    // since 1.7 * 0.6 would have put the bar at 1.02.
    EXPECT_DOUBLE_EQ(block->progress().get(), 0.6);
    auto video = prepare.makeVideo(true);
    prepare.last().task->complete({PrepareKind::ready, video, {}, 0});
    // The operation ends once the upload has begun, even though the gate still holds the cover.
    test::await(std::move(op));
    EXPECT_EQ(block->w, 1280);
    EXPECT_EQ(block->sec, 12);
    EXPECT_EQ(block->state().get(), AppMediaState::uploading);
    EXPECT_EQ(block->stage().get(), VideoPrepStage::uploading);
    ASSERT_EQ(uploads.calls.size(), 1);
    EXPECT_EQ(uploads.calls.at(0).name, QStringLiteral("cover.jpg"));
    EXPECT_EQ(uploads.calls.at(0).sort, QStringLiteral("news_thumb"));
    uploads.calls.at(0).progress(1.0);
    // The cover adds 0.03 to the 0.6 of the preparation, and the video file fills the last 0.37 up
    // to 1.0.
    EXPECT_DOUBLE_EQ(block->progress().get(), 0.63);
    uploads.gate.step();
    ASSERT_TRUE(test::spinUntil([&] { return uploads.calls.size() == 2; }));
    EXPECT_EQ(uploads.calls.at(1).name, QStringLiteral("video.mp4"));
    EXPECT_EQ(uploads.calls.at(1).sort, QStringLiteral("news_video"));
    EXPECT_EQ(uploads.calls.at(1).contentType, QStringLiteral("video/mp4"));
    EXPECT_EQ(uploads.calls.at(1).bytes, 64);
    uploads.calls.at(1).progress(1.0);
    EXPECT_DOUBLE_EQ(block->progress().get(), 1.0);
    uploads.gate.open();
    ASSERT_TRUE(test::spinUntil([&] { return block->state().get() == AppMediaState::done; }));
    EXPECT_EQ(block->cover, QStringLiteral("key-cover.jpg-1"));
    EXPECT_EQ(block->key, QStringLiteral("key-video.mp4-2"));
    EXPECT_FALSE(block->stage().get().has_value());
    EXPECT_FALSE(block->prepared);
    // The count must be exactly 1: zero would leave the transcoded file on disk, and two would
    // mean that two paths both believe they own it.
    EXPECT_EQ(prepare.releases.value(video->info().path), 1);
    EXPECT_FALSE(QFile::exists(video->info().path));
    // One change for the whole run, so listing, preparation and progress are not reported by
    // themselves.
    EXPECT_EQ(changes, 1);
}

TEST_F(BlockEditingTest, FailedPreparationAndUploadRetry) {
    // Set from the start, but it has no effect until a preparation succeeds and the video file is
    // actually uploaded.
    uploads.failNames = {QStringLiteral("video.mp4")};
    auto e = make();
    auto op = e->addVideo();
    auto block = e->blocks().get().first();
    // An interruption is treated differently from a refusal: the block stays listed as failed and
    // can be retried.
    prepare.last().task->complete({PrepareKind::interrupted, nullptr, {}, 0});
    test::await(std::move(op));
    EXPECT_EQ(block->state().get(), AppMediaState::failed);
    // This flag tells the two failures apart. When it is set, retry prepares again. When it is
    // clear, the prepared file is still held and retry only uploads.
    EXPECT_TRUE(block->prepFailed);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("prep_interrupted")});
    ASSERT_TRUE(block->retry);

    block->retry();  // prepares again
    ASSERT_EQ(prepare.runs.size(), 2);
    EXPECT_EQ(block->state().get(), AppMediaState::transcoding);
    EXPECT_FALSE(block->prepFailed);
    auto video = prepare.makeVideo(false);
    prepare.last().task->complete({PrepareKind::ready, video, {}, 0});
    ASSERT_TRUE(test::spinUntil([&] { return block->state().get() == AppMediaState::failed; }));
    EXPECT_FALSE(block->prepFailed);  // the upload failed this time
    EXPECT_EQ(block->prepared, video);  // kept for the retry
    EXPECT_FALSE(video->released());

    uploads.failNames.clear();
    block->retry();  // uploads again with the kept file
    ASSERT_TRUE(test::spinUntil([&] { return block->state().get() == AppMediaState::done; }));
    EXPECT_EQ(prepare.releases.value(video->info().path), 1);
    EXPECT_TRUE(QFile::exists(video->info().path));  // an original file is not ours to delete
}

TEST_F(BlockEditingTest, PreparedFileReleasedOnEveryPath) {
    enum class Path { removeWhilePreparing, removeWhileUploading, disposeWhilePreparing, disposeWhileUploading };
    struct Case {
        const char* name;
        Path path;
    };
    const Case cases[] = {
        {"removed while preparing", Path::removeWhilePreparing},
        {"removed while uploading", Path::removeWhileUploading},
        {"disposed while preparing", Path::disposeWhilePreparing},
        {"disposed while uploading", Path::disposeWhileUploading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The disposal case below counts the uploads, so calls left from the case before must not
        // be included.
        uploads.calls.clear();
        uploads.gate.held = true;
        changes = 0;
        auto e = make();
        auto op = e->addVideo();
        ASSERT_EQ(e->blocks().get().size(), 1);
        auto block = e->blocks().get().first();
        // A reference to the latest run, used until the end of the case. No other preparation is
        // started in between.
        auto& run = prepare.last();
        auto video = prepare.makeVideo(true);
        const bool uploadingPath = c.path == Path::removeWhileUploading || c.path == Path::disposeWhileUploading;
        if (uploadingPath) {
            // Completing first hands the file to the upload, so the removal or disposal below hits
            // a file that is in use.
            run.task->complete({PrepareKind::ready, video, {}, 0});
            ASSERT_TRUE(test::spinUntil([&] { return block->state().get() == AppMediaState::uploading; }));
        }
        if (c.path == Path::removeWhilePreparing || c.path == Path::removeWhileUploading)
            e->remove(block);
        else
            e->dispose();
        if (!uploadingPath) {
            EXPECT_EQ(run.stops, 1);  // the preparation was cancelled
            run.task->complete({PrepareKind::ready, video, {}, 0});  // and finished anyway
        }
        // The operation has to come to an end on all four paths. A cancelled preparation must not
        // leave it waiting.
        test::await(std::move(op));
        uploads.gate.open();
        // Release is awaited only after the gate opens, because an upload that is still running
        // may be reading the file.
        ASSERT_TRUE(test::spinUntil([&] { return video->released(); }, 5000));
        EXPECT_EQ(prepare.releases.value(video->info().path), 1);
        EXPECT_FALSE(QFile::exists(video->info().path));
        if (c.path == Path::disposeWhileUploading) {
            EXPECT_EQ(uploads.calls.size(), 2);  // the upload finished
            EXPECT_EQ(block->state().get(), AppMediaState::uploading);
            EXPECT_TRUE(block->key.isEmpty());
            EXPECT_EQ(changes, 0);
        }
        if (c.path == Path::removeWhilePreparing || c.path == Path::removeWhileUploading) {
            EXPECT_TRUE(e->blocks().get().isEmpty());
        }
    }
}

}  // namespace
}  // namespace zk

// The viewer's plan.
namespace zk {
namespace {

TEST(BlockViewTest, AspectRatiosAreClamped) {
    struct Case {
        int w, h;
        bool video;
        double aspect;
    };
    // Images are kept between 0.4 and 3.0 and videos between 0.5 and 2.4, so 100x1000 gives 0.4
    // instead of 0.1 and a 10x1 video gives 2.4 instead of 10. A zero side has no usable ratio and
    // falls back to 16:9.
    const Case cases[] = {{0, 600, false, 16.0 / 9.0}, {800, 0, false, 16.0 / 9.0}, {100, 1000, false, 0.4},
                          {4000, 1000, false, 3.0}, {800, 600, false, 800.0 / 600.0}, {10, 1, true, 2.4},
                          {1, 10, true, 0.5}, {0, 0, true, 16.0 / 9.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.w).arg(c.h).toStdString());
        EXPECT_DOUBLE_EQ(c.video ? videoAspect(c.w, c.h) : imageAspect(c.w, c.h), c.aspect);
    }
}

TEST(BlockViewTest, PlanKeepsOrderOrdinalsAndRegisteredExtras) {
    // These tests do not use the fixture above, so the shared view registry is cleared by hand
    // here and again at the end.
    kitPorts().blockViewExtras.clear();
    auto block = [](const char* kind) {
        AppViewBlock b;
        b.kind = QString::fromLatin1(kind);
        return b;
    };
    const QList<AppViewBlock> blocks = {block("p"),    block("img"),  block("video"), block("img"),
                                        block("shop"), block("Quote"), block("q"),    block("h")};
    // Plans the same blocks anew on each call, so it can be compared before and after
    // registration. Each item reads role:index:ordinal, with the role as its enum number, so
    // reordering that enum changes the expected strings.
    auto roles = [&] {
        QStringList out;
        for (const AppViewItem& i : planBlockView(blocks))
            out << QStringLiteral("%1:%2:%3").arg(int(i.role)).arg(i.blockIndex).arg(i.imageOrdinal);
        return out.join(QLatin1Char(' '));
    };
    // Unregistered "shop" and the wrongly cased "Quote" give nothing; "q" is a quote.
    EXPECT_EQ(roles(), QStringLiteral("0:0:-1 3:1:0 4:2:-1 3:3:1 2:6:-1 1:7:-1"));
    kitPorts().blockViewExtras.add([](QWidget*, const AppViewBlock&) { return nullptr; });
    // Registration only inserts 5:4:-1 for "shop". The other items keep their indexes and
    // ordinals.
    EXPECT_EQ(roles(), QStringLiteral("0:0:-1 3:1:0 4:2:-1 3:3:1 5:4:-1 2:6:-1 1:7:-1"));
    kitPorts().blockViewExtras.clear();
}

}  // namespace
}  // namespace zk
