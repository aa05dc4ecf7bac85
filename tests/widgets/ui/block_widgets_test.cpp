// The read-only body of blocks (one element per shown block, ratios, marks
// and taps) and the editor's rows, tiles, progress and toolbar, by objectName.
#include "widgets/ui/app_block_widgets.h"
#include "widgets/kit_ports.h"

#include "core/registry.h"
#include "support/block_fakes.h"
#include "support/test_util.h"
#include "widgets/ui/app_block_editor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Every block carries the same marked-up text, so the plain-text check on the paragraph has tags
// that a rich label would swallow. Sizes and seconds stay 0 for the kinds that don't need them.
AppViewBlock block(const char* kind, int w = 0, int h = 0, int sec = 0) {
    AppViewBlock b;
    b.kind = QString::fromLatin1(kind);
    b.text = QStringLiteral("<b>not rich</b>");
    b.w = w;
    b.h = h;
    b.sec = sec;
    return b;
}

TEST(BlockWidgetsTest, ElementsRatiosMarksAndTaps) {
    // The extras are reached through kitPorts() rather than owned by this test, so they are
    // emptied first. The expected names below, with nothing for the "shop" block, rely on that.
    kitPorts().blockViewExtras.clear();
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    QList<int> imageTaps;
    AppBlockViewBuilders builders;
    builders.image = [](QWidget*, int, int) { return new QLabel(QStringLiteral("picture")); };
    builders.video = [](QWidget*, int) { return new QLabel(QStringLiteral("poster")); };
    builders.onImageTap = [&](int ordinal) { imageTaps << ordinal; };
    builders.videoLabel = QStringLiteral("video");
    // Sizes are picked to fall outside the allowed ratios: 100 × 1000 is 0.1 and comes out as 0.4,
    // 4000 × 1000 is 4 and comes out as 3, and the 10 × 1 video is 10 and comes out as 2.4.
    const QList<AppViewBlock> blocks = {block("p"), block("img", 100, 1000), block("video", 10, 1, 3725),
                                        block("img", 4000, 1000), block("shop"), block("q")};
    const auto elements = appBlockWidgets(&page, blocks, builders);
    QStringList names;
    for (QWidget* w : elements) {
        names << w->objectName();
        column->addWidget(w);
    }
    // A name carries the block's index in the input list, not in the returned one. The "shop"
    // block at index 4 yields no element, so the names jump from block-3 to block-5.
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("block-0,block-1,block-2,block-3,block-5"));
    page.resize(400, 1600);
    page.show();

    auto* paragraph = page.findChild<QLabel*>(QStringLiteral("block-0"));
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->textFormat(), Qt::PlainText);
    auto* tall = page.findChild<AspectBox*>(QStringLiteral("block-1"));
    auto* wide = page.findChild<AspectBox*>(QStringLiteral("block-3"));
    auto* video = page.findChild<AspectBox*>(QStringLiteral("block-2"));
    ASSERT_TRUE(tall && wide && video);
    EXPECT_DOUBLE_EQ(tall->aspect(), 0.4);
    EXPECT_DOUBLE_EQ(wide->aspect(), 3.0);
    EXPECT_DOUBLE_EQ(video->aspect(), 2.4);
    EXPECT_EQ(video->accessibleName(), QStringLiteral("video"));
    auto* chip = video->findChild<QLabel*>(QStringLiteral("block-video-time"));
    ASSERT_TRUE(chip);
    // 3725 seconds is 1 × 3600 + 2 × 60 + 5. Past an hour the chip shows hours without a leading
    // zero.
    EXPECT_EQ(chip->text(), QStringLiteral("1:02:05"));

    QTest::mouseClick(wide, Qt::LeftButton, {}, QPoint(5, 5));
    // The tap reports the picture's place among the pictures, not among the blocks: block-3 is the
    // second "img", hence ordinal 1.
    EXPECT_EQ(imageTaps, QList<int>{1});
    EXPECT_FALSE(video->onTap);  // no video tap given: not tappable
}

// Holds the settings and the fakes that an editing object works on. Tests adjust setup or a fake
// first and then call make().
class BlockEditorWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup.maxImages = 9;
        setup.maxVideos = 1;
        setup.videoLimits = VideoLimits::ugc(50 << 20);
        setup.texts.retry = QStringLiteral("reupload_text");
    }
    void TearDown() override { Registry::instance().clear(); }
    // The first callback returns the fixture's setup as it stands at the time of the call, and the
    // services are pointers to fixture members. The result must therefore be destroyed before the
    // fixture is, which a local in the test body ensures.
    std::unique_ptr<AppBlockEditing> make() {
        return std::make_unique<AppBlockEditing>([this] { return setup; }, [] {},
                                                 AppBlockServices{&uploads, &platform, &prepare});
    }
    template <typename W = QWidget>
    static W* find(QWidget* root, const QString& name) {
        // Searches the whole subtree and gives null when no child has both the name and the type,
        // so a wrong widget class looks the same as a missing widget.
        return root->findChild<W*>(name);
    }
    // Builds names from the block's own number rather than its position, so a name still finds the
    // same row after a reorder.
    static QString n(const char* prefix, const AppEditBlockPtr& b) {
        return QString::fromLatin1(prefix) + QString::number(b->number);
    }

    AppBlockSetup setup;
    test::FakeBlockUploads uploads;
    test::FakeBlockPlatform platform;
    test::FakeVideoPrepare prepare;
};

TEST_F(BlockEditorWidgetsTest, MediaTileRatiosOverlaysAndProgress) {
    const struct {
        int w, h;
        double aspect;
    } ratios[] = {{4000, 1000, 2.4}, {100, 1000, 0.5}, {0, 0, 16.0 / 9.0}, {1600, 0, 16.0 / 9.0}, {800, 600, 800.0 / 600}};
    // Editor tiles use other bounds than the read-only body: 4.0 is held to 2.4 and 0.1 is raised
    // to 0.5. A zero width or height falls back to 16:9, and 800 × 600 lies within the bounds and
    // is kept.
    for (const auto& r : ratios) EXPECT_DOUBLE_EQ(AppBlockMediaTile::aspectOf(r.w, r.h), r.aspect) << r.w << "x" << r.h;
    // The percentage is cut, not rounded: 0.426 gives 42%, where rounding 42.6 would give 43%.
    // Zero gives an empty text.
    EXPECT_EQ(AppBlockProgress::percentText(0.426), QStringLiteral("42%"));
    EXPECT_EQ(AppBlockProgress::percentText(1.0), QStringLiteral("100%"));
    EXPECT_TRUE(AppBlockProgress::percentText(0).isEmpty());

    AppEditMedia fields;
    fields.state = AppMediaState::transcoding;
    fields.w = 1280;
    fields.h = 720;
    fields.sec = 75;
    auto video = AppEditBlock::media(QStringLiteral("video"), fields);
    int removes = 0;
    AppBlockMediaTile tile(video, [&] { ++removes; }, {}, QStringLiteral("reupload_text"));
    tile.resize(320, 180);
    tile.show();
    auto* close = find<QToolButton>(&tile, n("block-delete-", video));
    ASSERT_TRUE(close);
    // The same button cancels while the video is being prepared and deletes once it is uploading;
    // only the tooltip tells the two apart.
    EXPECT_EQ(close->toolTip(), QStringLiteral("cancel"));
    EXPECT_EQ(find<QLabel>(&tile, n("block-duration-", video))->text(), QStringLiteral("01:15"));
    // Progress 0: an indeterminate ring without a percentage; the stage below.
    video->setStage(VideoPrepStage::transcoding);
    QApplication::processEvents();
    auto* percent = find<QLabel>(&tile, n("block-percent-", video));
    ASSERT_TRUE(percent);
    // isVisibleTo asks whether the label would show if the tile did, so the result doesn't depend
    // on the state of the window.
    EXPECT_FALSE(percent->isVisibleTo(&tile));
    EXPECT_EQ(find<QLabel>(&tile, n("block-stage-", video))->text(), QStringLiteral("video_prep_transcoding"));
    video->setProgress(0.426);
    EXPECT_EQ(percent->text(), QStringLiteral("42%"));
    EXPECT_TRUE(percent->isVisibleTo(&tile));

    video->setState(AppMediaState::uploading);
    EXPECT_EQ(close->toolTip(), QStringLiteral("delete"));
    // Failed preparation: "retry"; failed upload: the caller's text. Both call the block's retry.
    int retries = 0;
    video->retry = [&] { ++retries; };
    // Each pass goes back to uploading before failing, because the first pass leaves the block
    // failed and the second needs a real change of state. prepFailed is set ahead of both changes,
    // so it already holds when the failure is shown.
    for (const bool prepFailed : {true, false}) {
        video->prepFailed = prepFailed;
        video->setState(AppMediaState::uploading);
        video->setState(AppMediaState::failed);
        QApplication::processEvents();
        auto* retry = find<QToolButton>(&tile, n("block-retry-", video));
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->text(), prepFailed ? QStringLiteral("retry") : QStringLiteral("reupload_text"));
        retry->click();
    }
    EXPECT_EQ(retries, 2);
    close->click();
    EXPECT_EQ(removes, 1);
}

TEST_F(BlockEditorWidgetsTest, RowsDeleteButtonsErrorsAndReorderByDrag) {
    auto e = make();
    e->addText(QStringLiteral("p"));
    AppBlockEditor editor(*e, {});
    editor.resize(400, 600);
    editor.show();
    QApplication::processEvents();
    // The block itself is kept, not its index, so that the end of the test can recognise it after
    // the move.
    const auto first = e->blocks().get().first();
    auto* del = find<QToolButton>(&editor, n("block-delete-", first));
    ASSERT_TRUE(del);
    EXPECT_FALSE(del->isVisibleTo(&editor));  // the only block
    e->addText(QStringLiteral("h"));
    e->addText(QStringLiteral("quote"));
    EXPECT_TRUE(del->isVisibleTo(&editor));
    // The delete button needs both a second block and an empty text, and it follows the text at
    // once, without events being processed in between.
    first->textCtrl->setText(QStringLiteral("words"));
    EXPECT_FALSE(del->isVisibleTo(&editor));  // cleared first, then deleted
    first->textCtrl->setText(QString());
    EXPECT_TRUE(del->isVisibleTo(&editor));

    // An error frames the row and shows its line.
    first->setError(QStringLiteral("refused_key"));
    auto* error = find<QLabel>(&editor, n("block-error-", first));
    EXPECT_TRUE(error->isVisibleTo(&editor));
    EXPECT_EQ(error->text(), QStringLiteral("refused_key"));
    first->setError(std::nullopt);
    EXPECT_FALSE(error->isVisibleTo(&editor));

    // Dragging the first row's handle below the last moves it to the end.
    QApplication::processEvents();
    // The rows are remembered before the drag so the last check can compare widget pointers.
    // Pending events are run first because the positions below are taken from the laid-out rows.
    const auto tiles = editor.tiles();
    ASSERT_EQ(tiles.size(), 3);
    QWidget* handle = tiles[0]->dragHandle();
    ASSERT_NE(handle, tiles[0]);
    const QPoint start = handle->rect().center();
    // Mouse positions are local to the widget that receives them, so the target, 5 pixels below
    // the last row, is worked out in the editor's coordinates and mapped into the handle's.
    const QPoint end = handle->mapFrom(&editor, QPoint(10, tiles[2]->mapTo(&editor, tiles[2]->rect().bottomLeft()).y() + 5));
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent ev(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(handle, &ev);
    };
    // The three kinds differ, so they are enough to identify the order. Three rows a, b, c must
    // end as b, c, a.
    const QStringList before = {e->blocks().get()[0]->kind, e->blocks().get()[1]->kind, e->blocks().get()[2]->kind};
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(0, 4), Qt::LeftButton);  // within the slop
    send(QEvent::MouseMove, end, Qt::LeftButton);
    // The buttons argument is the state after the event, so the release reports none held.
    send(QEvent::MouseButtonRelease, end, Qt::NoButton);
    QStringList after;
    for (const auto& b : e->blocks().get()) after << b->kind;
    EXPECT_EQ(after, (QStringList{before[1], before[2], before[0]}));
    EXPECT_EQ(editor.tiles().last()->block(), first);
    EXPECT_EQ(editor.tiles().last(), tiles[0]);  // the same row, moved
}

TEST_F(BlockEditorWidgetsTest, ToolbarButtonsAndCounter) {
    // A limit of 0 means no limit and shows the bare count. A count above the limit is shown as it
    // is, not capped.
    EXPECT_EQ(AppBlockToolbar::counterText(12, 0), QStringLiteral("12"));
    EXPECT_EQ(AppBlockToolbar::counterText(512, 500), QStringLiteral("512 / 500"));
    const auto visibleButtons = [](AppBlockToolbar& bar) {
        int count = 0;
        for (auto* b : bar.findChildren<QToolButton*>())
            if (b->isVisibleTo(&bar)) ++count;
        return count;
    };
    // Three buttons remain without media even though a video is allowed. Media adds one, and a
    // video allowance adds another only when media is on.
    const struct {
        bool media;
        bool video;
        int buttons;
    } cases[] = {{false, true, 3}, {true, false, 4}, {true, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        // Must come before make() and the toolbar, so that the buttons are built for this case's
        // allowance.
        setup.maxVideos = c.video ? 1 : 0;
        auto e = make();
        AppBlockToolbar bar(*e, c.media);
        bar.show();
        EXPECT_EQ(visibleButtons(bar), c.buttons);
    }

    setup.maxChars = 500;
    auto e = make();
    AppBlockToolbar bar(*e, true);
    bar.show();
    auto* counter = find<QLabel>(&bar, QStringLiteral("block-counter"));
    EXPECT_EQ(counter->text(), QStringLiteral("0 / 500"));
    find<QToolButton>(&bar, QStringLiteral("block-add-p"))->click();
    ASSERT_EQ(e->blocks().get().size(), 1u);
    e->blocks().get().first()->textCtrl->setText(QString(512, QLatin1Char('x')));
    EXPECT_EQ(counter->text(), QStringLiteral("512 / 500"));
    EXPECT_TRUE(bar.counterOver());
    // Spaces at the ends are not counted: the text has 9 characters, and the counter shows 5.
    // Dropping under the limit also clears the over-limit state.
    e->blocks().get().first()->textCtrl->setText(QStringLiteral("  short  "));
    EXPECT_EQ(counter->text(), QStringLiteral("5 / 500"));
    EXPECT_FALSE(bar.counterOver());

    // The image count badge follows the picture blocks.
    auto* badge = find<QLabel>(&bar, QStringLiteral("block-image-count"));
    EXPECT_FALSE(badge->isVisibleTo(&bar));
    // One pick that delivers two pictures. The badge has to count pictures, not picks, to show 2.
    platform.picks = {{QByteArray("a"), QByteArray("b")}};
    test::await(e->addImages());
    EXPECT_TRUE(badge->isVisibleTo(&bar));
    EXPECT_EQ(badge->text(), QStringLiteral("2"));
}

}  // namespace
}  // namespace zk
