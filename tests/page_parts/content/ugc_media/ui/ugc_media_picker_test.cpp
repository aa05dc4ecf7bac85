// The media picker and its tiles over a draft, and the tag picker over the
// user-content client: the kinds offered, the counts and when each button is
// on, the recorder handing its clip to the draft, the tiles' veils, and tags
// loaded once, retried after a failure and cut back to the maximum.
#include "page_parts/content/ugc/ui/ugc_media_picker.h"
#include "page_parts/content/ugc/ui/ugc_tag_picker.h"

#include "core/keep_captures.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_media_draft.h"
#include "support/block_fakes.h"
#include "support/manual_time.h"
#include "support/media_fakes.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_select_field.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace ugc_media_picker_test {

// The draft here runs on fake uploads and a fake platform and has no file service, so these tests
// look at how widgets and draft follow each other and not at stored files.
class UgcMediaPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        onToast([this](const QString& text, int) { toasts << text; });
        caps.media.insert("image", {2, 1 << 20, 0});
        caps.media.insert("video", {1, 1 << 24, 0});
        caps.media.insert("voice", {1, 0, 3});
    }
    void TearDown() override { Registry::instance().clear(); }
    // Each call makes a new draft that reads caps and voiceOn from the fixture. A picker takes the
    // draft by reference, so a test declares the draft first and the picker is destroyed before
    // it.
    std::unique_ptr<UgcMediaDraft> draft() {
        UgcMediaDraftDeps deps;
        deps.blocks.uploads = &uploads;
        deps.blocks.platform = &platform;
        deps.voiceSupported = [this] { return voiceOn; };
        return std::make_unique<UgcMediaDraft>([this] { return caps; }, [] {}, deps);
    }
    // The prefix shows up in the object names the tests search for, such as m-add-image and
    // m-recorder. The engines entry is a factory, so each recording can have a fresh engine; all
    // of them write to the one shared log.
    UgcMediaPickerArgs args() {
        UgcMediaPickerArgs a;
        a.keyPrefix = "m";
        a.time = time.source();
        a.engines = [this] { return std::make_unique<FakeRecordEngine>(engineLog); };
        return a;
    }

    ManualTime time;
    UgcCaps caps;
    bool voiceOn = true;
    FakeBlockUploads uploads;
    FakeBlockPlatform platform;
    std::shared_ptr<FakeRecordEngine::Log> engineLog = std::make_shared<FakeRecordEngine::Log>();
    QStringList toasts;
};

TEST_F(UgcMediaPickerTest, TheKindsOfferedFollowTheCapabilitiesAndTheDevice) {
    struct Case {
        const char* name;
        QMap<QString, UgcMediaLimit> media;
        bool voice;
        QStringList want;
    };
    // The first two cases take their copy of the limits now, before the loop overwrites caps.media
    // with each case in turn.
    const QList<Case> cases = {
        {"all", caps.media, true, {"image", "video", "voice"}},
        {"no recorder", caps.media, false, {"image", "video"}},
        {"video count 0", {{"image", {1, 9, 0}}, {"video", {0, 1 << 24, 60}}}, true, {"image"}},
        {"nothing", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caps.media = c.media;
        voiceOn = c.voice;
        // Draft and picker are built anew after the limits and the voice switch are set, so each
        // case starts from its own state.
        auto d = draft();
        EXPECT_EQ(UgcMediaPicker::kindsOf(*d), c.want);
        UgcMediaPicker picker(*d, args());
        // A kind that is not offered must have no button at all; one that is merely disabled would
        // fail here.
        for (const QString& kind : {QString("image"), QString("video"), QString("voice")})
            EXPECT_EQ(picker.findChild<QPushButton*>("m-add-" + kind) != nullptr, c.want.contains(kind));
        if (c.want.isEmpty()) EXPECT_EQ(picker.maximumHeight(), 0) << "no kinds take no room";
    }
}

TEST_F(UgcMediaPickerTest, ButtonsCountAgainstTheMaximumAndTheRecorderHandsOverItsClip) {
    auto d = draft();
    UgcMediaPicker picker(*d, args());
    // The button pointers are fetched once and read through the whole test, so a change in the
    // draft has to update the buttons in place instead of replacing them.
    QPushButton* image = picker.button("image");
    QPushButton* voice = picker.button("voice");
    ASSERT_TRUE(image && voice);
    EXPECT_EQ(image->text(), "ugc_media_image 0/2");
    EXPECT_TRUE(image->isEnabled());

    // Finished blocks are put in directly, without a pick or an upload. The count goes from 0 to 2
    // in one step and reaches the maximum.
    d->editing().appendBlocks(
        {d->editing().mediaBlock("img", "k1", "t1", 1, 1), d->editing().mediaBlock("img", "k2", "t2", 1, 1)});
    EXPECT_EQ(image->text(), "ugc_media_image 2/2");
    EXPECT_FALSE(image->isEnabled());
    ASSERT_EQ(picker.tiles().size(), 2);
    // A tile is named after its block's number and not its place, so the name stays with the block
    // when it moves.
    EXPECT_EQ(picker.tiles()[1]->objectName(), "m-tile-" + QString::number(d->items().get()[1]->number));
    // A tile dropped on another moves there.
    const AppEditBlockPtr first = d->items().get()[0];
    // The argument is the place the dragged tile came from. Dropping 0 on tile 1 turns k1, k2 into
    // k2, k1. The tile list is fetched again for each drop and not kept across a move.
    picker.tiles()[1]->dropFrom(0);
    EXPECT_EQ(d->items().get()[1], first);
    picker.tiles()[1]->dropFrom(1);
    EXPECT_EQ(d->items().get()[1], first) << "a tile dropped on itself stays";

    // The recorder opens from the voice button and records up to its floor of 5 s.
    picker.press("voice");
    ASSERT_TRUE(picker.recording());
    ASSERT_NE(picker.recorder(), nullptr);
    EXPECT_EQ(picker.recorder()->objectName(), "m-recorder");
    // The limit set for voice is 3 seconds, so the 5 read here shows the floor at work and not the
    // capability.
    EXPECT_EQ(picker.recorder()->state().maxSeconds(), 5);
    await(picker.recorder()->state().start());
    // The recorder runs on the manual clock, so the length is exact: 2000 between start and finish
    // gives the 2 seconds checked on the block.
    time.advance(2000);
    await(picker.recorder()->state().finish());
    // Handing over the clip can go on after finish has returned, hence the wait. The count takes
    // in the voice block whatever its upload state, so the missing file service does not matter.
    ASSERT_TRUE(spinUntil([&] { return d->countOf("voice") == 1; }, 30000));
    EXPECT_FALSE(picker.recording()) << "the recorder closes when it hands over its clip";
    EXPECT_EQ(d->items().get().last()->sec, 2);

    // At the voice maximum the button is off while the recorder is closed, on while it is open.
    EXPECT_FALSE(voice->isEnabled());
    // Each press switches the recorder over: this one opens it, the next closes it. The button
    // must stay on while the recorder is open, or it could not be used to close it again.
    picker.press("voice");
    EXPECT_TRUE(voice->isEnabled());
    picker.press("voice");
    EXPECT_FALSE(voice->isEnabled());

    // Switching the picker off has to reach into the tiles as well, so that blocks cannot be
    // removed while the rest is off.
    picker.setPickerEnabled(false);
    EXPECT_FALSE(picker.button("image")->isEnabled());
    for (UgcMediaTile* t : picker.tiles())
        EXPECT_FALSE(
            t->findChild<QToolButton*>("ugc-media-remove-" + QString::number(t->block()->number))->isEnabled());
}

TEST_F(UgcMediaPickerTest, ATileShowsItsUploadAndRemovesItsBlock) {
    // The share is rounded to the nearest whole percent with halves going up: 44.4 becomes 44 and
    // 44.5 becomes 45.
    EXPECT_EQ(UgcMediaTile::percentText(0), "0%");
    EXPECT_EQ(UgcMediaTile::percentText(0.444), "44%");
    EXPECT_EQ(UgcMediaTile::percentText(0.445), "45%");
    EXPECT_EQ(UgcMediaTile::percentText(1), "100%");

    auto d = draft();
    AppEditMedia m;
    m.state = AppMediaState::uploading;
    const AppEditBlockPtr block = AppEditBlock::media("img", m);
    int retries = 0;
    // No upload stands behind this block. Its progress and state change only when the test sets
    // them, and a retry does nothing but count.
    block->retry = [&] { ++retries; };
    d->editing().appendBlocks({block});
    UgcMediaPicker picker(*d, args());
    picker.resize(400, 300);
    // A child widget reports itself visible only when its parents are shown too; without this line
    // each visibility check below would read false.
    picker.show();
    ASSERT_EQ(picker.tiles().size(), 1);
    UgcMediaTile* tile = picker.tiles()[0];
    const QString n = QString::number(block->number);
    auto* retry = tile->findChild<QToolButton*>("ugc-media-retry-" + n);
    // The retry button exists from the start and is only hidden, so the pointer found here can be
    // used again after the failure.
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->isVisible());
    block->setProgress(0.5);
    bool percentShown = false;
    // The percentage is searched for by its text among the visible labels, since a hidden label
    // holding the same text must not count.
    for (QLabel* l : tile->findChildren<QLabel*>()) percentShown |= l->isVisible() && l->text() == "50%";
    EXPECT_TRUE(percentShown);

    block->setState(AppMediaState::failed);
    EXPECT_TRUE(retry->isVisible());
    retry->click();
    EXPECT_EQ(retries, 1);

    tile->findChild<QToolButton*>("ugc-media-remove-" + n)->click();
    EXPECT_TRUE(d->isEmpty());
    // The clicked button sits inside the tile that is to go. The block leaves the draft at once,
    // but the tile list is checked only after waiting events have run, and the tile pointer is not
    // used again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker.tiles().isEmpty());
}

class UgcTagPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        onToast([this](const QString& text, int) { toasts << text; });
    }
    void TearDown() override { Registry::instance().clear(); }
    UgcRepository repository() {
        return UgcRepository(keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            calls << QString::fromStdString(body.dump());
            EXPECT_EQ(path, "/ugc/tags");
            // The request is recorded before this wait, and held is looked at once per call.
            // Failure and tags are read only after the release, so a test can still change them
            // while a request waits.
            if (held) co_await qCoro(&release, &FlightSignal::done);
            if (fail) co_return Result::fromErrorCode("ugc.unavailable", "no");
            Json items = Json::array();
            for (const QString& id : tags)
                items.push_back({{"id", id.toStdString()}, {"name", ("tag " + id).toStdString()}});
            co_return Result::fromMap(Json{{"state", 1}, {"value", {{"items", items}}}});
        }));
    }
    UgcTagPickerArgs args(int max) {
        UgcTagPickerArgs a;
        a.type = 17;
        a.max = max;
        // Every report is appended, so the length of chosen tells how often the picker reported
        // and not only what it reported last.
        a.onChanged = [this](const QStringList& ids) { chosen << ids; };
        return a;
    }

    QStringList tags = {"a", "b", "c", "d"};
    bool fail = false;
    bool held = false;
    FlightSignal release;
    QStringList calls;
    QList<QStringList> chosen;
    QStringList toasts;
};

TEST_F(UgcTagPickerTest, AFailureRetriesIntoTheField) {
    UgcRepository repo = repository();
    fail = true;
    // Set before the picker exists, because the picker starts loading when it is built; the held
    // answer keeps the loading face in place long enough to be checked.
    held = true;
    UgcTagPicker picker(&repo, args(3));
    EXPECT_EQ(picker.face(), UgcTagPicker::Face::loading);
    // Cleared before the signal is sent, so the request made by the retry will not wait for a
    // second release.
    held = false;
    Q_EMIT release.done();
    ASSERT_TRUE(spinUntil([&] { return picker.face() == UgcTagPicker::Face::failed; }, 30000));
    EXPECT_EQ(calls, QStringList({"{\"type\":17}"}));
    auto* retry = picker.findChild<QPushButton*>("ugc_tags_retry");
    ASSERT_NE(retry, nullptr);
    // The transport has to be able to answer before the click, which sends the new request.
    fail = false;
    retry->click();
    ASSERT_TRUE(spinUntil([&] { return picker.face() == UgcTagPicker::Face::field; }, 30000));
    // The face changes before the new widget is looked for; waiting events are run in between so
    // that the field can be put in place.
    QCoreApplication::processEvents();
    auto* field = picker.findChild<AppSelectField<QString>*>("ugc_tags_field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->args().options.size(), 4u);
    // The label shows the tag's name, while the choices below are made and reported by id.
    EXPECT_EQ(field->args().options[1].label, "tag b");

    // Four chosen with a maximum of three: the first three are kept and the limit is told.
    picker.choose({"d", "a", "c", "b"});
    ASSERT_EQ(chosen.size(), 1);
    // The order of choosing decides, not the order of the options: b comes fourth in the choice
    // and is dropped, though it stands second in the list.
    EXPECT_EQ(chosen[0], QStringList({"d", "a", "c"}));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0], "ugc_tags_max");
    picker.choose({"a"});
    EXPECT_EQ(chosen[1], QStringList({"a"}));
    // A choice within the maximum is reported without a notice, so the toast count stays at one.
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(UgcTagPickerTest, NoTagsOrNoAllowanceShowNothing) {
    UgcRepository repo = repository();
    UgcTagPicker none(&repo, args(0));
    // The test waits for the tags themselves because the face alone would not show that loading is
    // over and the list has arrived.
    ASSERT_TRUE(spinUntil([&] { return none.tags().has_value(); }, 30000));
    EXPECT_EQ(none.face(), UgcTagPicker::Face::none) << "a maximum of 0 shows nothing though the type has tags";
    // The second picker shares the repository but must get the new empty answer, not the four tags
    // loaded before.
    tags.clear();
    UgcTagPicker empty(&repo, args(3));
    // An empty list counts as loaded: the value is present but has no entries, which differs from
    // tags that have not arrived yet.
    ASSERT_TRUE(spinUntil([&] { return empty.tags().has_value(); }, 30000));
    EXPECT_EQ(empty.face(), UgcTagPicker::Face::none);
    EXPECT_EQ(empty.findChild<AppSelectField<QString>*>("ugc_tags_field"), nullptr);
}

}  // namespace ugc_media_picker_test
}  // namespace zk::test
