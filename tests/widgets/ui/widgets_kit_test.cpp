/*
 * Drives the widget kit as a user would: each test builds a widget on the stack or under a local
 * host, changes a value it follows or clicks a control found by object name, then reads back text,
 * geometry or visibility. Several app bar tests hold Rx values outside the widget and pass their
 * addresses in AppbarArgs, so a later set() must reach a bar that already exists. Tests that
 * measure layout show the widget and process events first, because sizes are not settled before
 * that. Full-screen state and the application style sheet are shared by the whole process, so the
 * tests that change them also change them back.
 */
#include "support/test_util.h"
#include "widgets/ui/app_content_width.h"
#include "widgets/ui/app_error_state.h"
#include "widgets/ui/app_icons.h"
#include "layout/ui/appbar_widget.h"
#include "widgets/ui/elided_label.h"
#include "widgets/ui/hide_during_video_fullscreen.h"
#include "widgets/ui/list_builders.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QApplication>
#include <QImage>
#include <QSet>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace {

// The bar gets only the addresses of the four Rx values, so each set() below changes a bar that is
// already built. The values are declared before the bar and therefore outlive it here.
TEST(AppbarWidgetTest, FollowsItsObservableChrome) {
    Rx<QString> title{QStringLiteral("One")};
    Rx<QList<ActionItem>> actions;
    Rx<QList<ActionItem>> leadings;
    Rx<QList<MenuItem>> menus;
    int backs = 0;
    int menuRuns = 0;
    AppbarArgs args;
    args.title = &title;
    args.actions = &actions;
    args.leadings = &leadings;
    args.menus = &menus;
    args.backAction = [&] { ++backs; };
    AppbarWidget bar(std::move(args));
    EXPECT_EQ(bar.titleText(), QStringLiteral("One"));
    title.set(QStringLiteral("Two"));
    EXPECT_EQ(bar.titleText(), QStringLiteral("Two"));

    int taps = 0;
    actions.set({ActionItem(QIcon(), [&] { ++taps; }, QStringLiteral("refresh")),
                 ActionItem(QIcon(), [] {}, QStringLiteral("share"))});
    leadings.set({ActionItem(QIcon(), [] {}, QStringLiteral("lead"))});
    // Buttons are named by their position in the list, counted from zero, so this is the "share"
    // item. The lookup comes after set() because the list was empty when the bar was built.
    auto* second = bar.findChild<QToolButton*>(QStringLiteral("appbar_action_1"));
    ASSERT_NE(second, nullptr);
    // Leading items show their tooltips, actions do not.
    EXPECT_TRUE(second->toolTip().isEmpty());
    bar.findChild<QToolButton*>(QStringLiteral("appbar_action_0"))->click();
    EXPECT_EQ(taps, 1);
    auto* lead = bar.findChild<QToolButton*>(QStringLiteral("appbar_leading_0"));
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->toolTip(), QStringLiteral("lead"));

    auto* menuButton = bar.findChild<QToolButton*>(QStringLiteral("appbar_menu"));
    // The menu button exists even with no entries and is merely hidden. The bar itself is never
    // shown, so isVisible() would be false in both states; isHidden() reads the button's own flag
    // and can tell them apart.
    EXPECT_TRUE(menuButton->isHidden());
    menus.set({MenuItem{QStringLiteral("Export"), [&] { ++menuRuns; }}});
    EXPECT_FALSE(menuButton->isHidden());
    ASSERT_EQ(bar.menu()->actions().size(), 1);
    // Triggering the action runs its callback without opening a popup, which would need a real
    // window and event loop.
    bar.menu()->actions().front()->trigger();
    EXPECT_EQ(menuRuns, 1);

    bar.backButton()->click();
    EXPECT_EQ(backs, 1);
}

// Covers three title states in turn: the plain label centred in the bar, a built title replacing
// it while an avatar is set, and the plain label returning when the builder gives null.
TEST(AppbarWidgetTest, TheTitleStaysCentredAndBesideAnAvatarTakesTheBuiltTitle) {
    Rx<QString> title{QStringLiteral("Chat")};
    Rx<QList<ActionItem>> actions;
    Rx<std::optional<TitleAvatar>> avatar;
    AppbarArgs args;
    args.title = &title;
    args.actions = &actions;
    args.backAction = [] {};
    args.titleAvatar = &avatar;
    args.avatarBuilder = [](const TitleAvatar&, QWidget* parent) {
        auto* w = new QWidget(parent);
        w->setObjectName(QStringLiteral("built_avatar"));
        w->setFixedSize(32, 32);
        return w;
    };
    // Captured by reference, so flipping it later changes what the builder returns even though
    // args has been moved into the bar by then.
    bool builderAnswers = true;
    args.titleBuilder = [&](const TitleAvatar&, const QString& text, QWidget* parent) -> QWidget* {
        if (!builderAnswers) return nullptr;
        auto* l = new QLabel(text + QStringLiteral(" *"), parent);
        l->setObjectName(QStringLiteral("built_title"));
        return l;
    };
    QWidget host;
    auto* box = new QVBoxLayout(&host);
    // Without margins the bar gets the host's full 600 by 56, which the centre and height checks
    // rely on.
    box->setContentsMargins(0, 0, 0, 0);
    auto* bar = new AppbarWidget(std::move(args), &host);
    box->addWidget(bar);
    host.resize(600, 56);
    host.show();
    // Three actions on the right, the back button alone on the left.
    actions.set({ActionItem(QIcon(), [] {}), ActionItem(QIcon(), [] {}), ActionItem(QIcon(), [] {})});
    QApplication::processEvents();
    auto* label = bar->findChild<ElidedLabel*>(QStringLiteral("appbar_title"));
    ASSERT_NE(label, nullptr);
    // The label's centre is mapped into bar coordinates before comparing. With a 600 wide bar it
    // must lie within 2 pixels of 300, although three buttons stand on the right and only one on
    // the left; centring in the leftover space would land further left.
    const int middle = label->mapTo(bar, label->rect().center()).x();
    EXPECT_NEAR(middle, bar->width() / 2, 2);
    EXPECT_EQ(bar->height(), 56);

    TitleAvatar who;
    avatar.set(who);
    QApplication::processEvents();
    ASSERT_NE(bar->findChild<QWidget*>(QStringLiteral("built_avatar")), nullptr);
    // More than one label can carry this name if a replaced title is still a child of the bar, so
    // hidden ones are skipped and only the title in use is returned.
    const auto builtTitle = [bar]() -> QLabel* {
        for (QLabel* l : bar->findChildren<QLabel*>(QStringLiteral("built_title"))) {
            if (!l->isHidden()) return l;
        }
        return nullptr;
    };
    QLabel* built = builtTitle();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->text(), QStringLiteral("Chat *"));
    EXPECT_TRUE(label->isHidden());
    title.set(QStringLiteral("Group"));
    QApplication::processEvents();
    // Looked up again because the title change may have built a new label, leaving the earlier
    // pointer out of date.
    built = builtTitle();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->text(), QStringLiteral("Group *"));
    // A builder that answers nothing leaves the plain title.
    builderAnswers = false;
    // A new name makes this value differ from the one already set, so the step does not depend on
    // whether setting an equal value is announced.
    who.name = QStringLiteral("someone else");
    avatar.set(who);
    QApplication::processEvents();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->fullText(), QStringLiteral("Group"));
}

// Here the Rx is destroyed while the bar is alive. Both titleText() and the bar's own destruction
// afterwards have to work without touching it.
TEST(AppbarWidgetTest, OutlivesTheValuesItFollowed) {
    auto title = std::make_unique<Rx<QString>>(QStringLiteral("x"));
    AppbarArgs args;
    args.title = title.get();
    AppbarWidget bar(std::move(args));
    title.reset();  // the controller went first
    EXPECT_EQ(bar.titleText(), QStringLiteral("x"));
}

// The trailing text of 200 letters wants far more room than it may have. Forty percent of the 500
// wide row is 200, so the area must stop there and leave the title some width.
TEST(ListBuildersTest, TrailingAreaKeepsToFortyPercent) {
    auto* trailing = new QLabel(QString(200, QLatin1Char('w')));
    std::unique_ptr<ListRow> row(
        ListBuilders::buildListItem(QIcon(), QStringLiteral("Language"), Qt::black, trailing, true, [] {}));
    row->resize(500, 48);
    row->show();
    QCoreApplication::processEvents();
    EXPECT_LE(row->trailingArea()->width(), 200);
    EXPECT_GT(row->titleLabel()->width(), 0);
    EXPECT_NE(row->findChild<QLabel*>(QStringLiteral("list_row_done")), nullptr);

    // A short value shows whole.
    auto* value = new QLabel(QStringLiteral("00:30"));
    std::unique_ptr<ListRow> short_(ListBuilders::buildListItem(QIcon(), QStringLiteral("Auto-lock"), Qt::black, value, false, [] {}));
    short_->resize(500, 48);
    short_->show();
    QCoreApplication::processEvents();
    // The share is an upper limit, not a fixed width: a value that needs less must get at least
    // its size hint, or it would be cut.
    EXPECT_GE(value->width(), value->sizeHint().width());
}

// Dividers go between rows and not after the last, so three rows give two.
TEST(ListBuildersTest, GroupPutsADividerBetweenRows) {
    QList<QWidget*> rows;
    for (int i = 0; i < 3; ++i) rows << ListBuilders::buildListItem(QIcon(), QString::number(i), Qt::black, nullptr, false, {});
    std::unique_ptr<QWidget> group(ListBuilders::buildListGroup(rows));
    EXPECT_EQ(group->findChildren<QWidget*>(QStringLiteral("list_group_divider")).size(), 2);
    // With no widget the text scale is 1: 1.3 x 11 + 32 = 46.3, rounded up to 47. The second
    // argument is a lower bound, so 20 has no effect here while 64 wins on the next line.
    EXPECT_EQ(ListBuilders::bottomNavHeight(nullptr, 20), 47);
    EXPECT_EQ(ListBuilders::bottomNavHeight(nullptr, 64), 64);
    QWidget scaled;
    scaled.setProperty(textScaleProperty(), 2.0);
    // The child has no scale property of its own; the factor of 2 has to be found on its parent.
    auto* inside = new QWidget(&scaled);
    EXPECT_EQ(ListBuilders::bottomNavHeight(inside, 20), 61);  // 1.3 x 11 x 2 + 32, rounded up
}

TEST(ListBuildersTest, NavLabelsKeepTheirFirstCharacterAtLargeTextSizes) {
    QWidget scope;
    scope.setProperty(textScaleProperty(), 3.0);
    auto* item = new QWidget(&scope);
    QFont style;
    style.setPointSizeF(11);
    const QString label = QStringLiteral("Wallet");
    // Room enough, or no label: the user's factor stays.
    EXPECT_DOUBLE_EQ(ListBuilders::navLabelScale(item, label, style, 400), 3.0);
    EXPECT_DOUBLE_EQ(ListBuilders::navLabelScale(item, QString(), style, 4), 3.0);
    EXPECT_DOUBLE_EQ(ListBuilders::navLabelScale(item, label, style, std::numeric_limits<double>::infinity()), 3.0);
    // A narrow slot: the largest factor at which "W…" still shows, never below 0.05.
    const double reduced = ListBuilders::navLabelScale(item, label, style, 14);
    EXPECT_LT(reduced, 3.0);
    EXPECT_GE(reduced, 0.05);
    // Checks the returned factor against firstCharacterShows(): at the reduced size the first
    // character fits in 14, while at the full 33 points it does not, so the reduction was really
    // needed.
    QFont at = style;
    at.setPointSizeF(11 * reduced);
    EXPECT_TRUE(ListBuilders::firstCharacterShows(label, at, 14));
    at.setPointSizeF(11 * 3.0);
    EXPECT_FALSE(ListBuilders::firstCharacterShows(label, at, 14));
}

// setFullscreen() is static and takes no layer, so the state is shared. Setting it back to false
// both tests the return and keeps later tests from starting in full screen.
TEST(KitTest, VideoFullscreenHidesFloatingLayers) {
    auto* child = new QLabel(QStringLiteral("bubble"));
    HideDuringVideoFullscreen layer(child);
    layer.show();
    EXPECT_TRUE(child->isVisible());
    HideDuringVideoFullscreen::setFullscreen(true);
    EXPECT_FALSE(child->isVisible());
    HideDuringVideoFullscreen::setFullscreen(false);
    EXPECT_TRUE(child->isVisible());
}

// The limit is found by walking up from a nested widget, and it also caps the page's own maximum
// width.
TEST(KitTest, ContentWidthReachesPagesBelow) {
    auto* page = new QWidget;
    auto* inner = new QLabel(page);
    AppContentWidth width(720, page);
    EXPECT_EQ(AppContentWidth::maybeOf(inner), 720);
    EXPECT_EQ(page->maximumWidth(), 720);
    double seen = 0;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&width, &AppContentWidth::widthChanged, &frame, [&](double w) { seen = w; });
    // The signal is delivered directly within this thread, so seen is already written when the
    // call returns. A widget's maximum width is an int and cannot hold infinity, so "no limit"
    // becomes QWIDGETSIZE_MAX.
    width.setMaxWidth(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isinf(seen));
    EXPECT_EQ(page->maximumWidth(), QWIDGETSIZE_MAX);
    QLabel alone;
    // With no content width above it the answer is an empty optional, which callers must tell
    // apart from a number.
    EXPECT_FALSE(AppContentWidth::maybeOf(&alone).has_value());
}

// Every glyph draws something of its own: a kind left out of the switch
// would come back blank, and two kinds with one drawing are one kind too many.
TEST(AppIconsTest, EveryGlyphIsDrawnAndDistinct) {
    QSet<QByteArray> seen;
    for (int k = 0; k < kAppIconCount; ++k) {
        // Adds the glyph's index to a failure message, since the checks in the loop look the same
        // for every kind.
        SCOPED_TRACE(k);
        // One fixed format gives every image the same 4 byte pixel layout, so both the alpha count
        // and the byte comparison below are meaningful.
        const QImage img = AppIcons::pixmap(AppIcon(k), Qt::black, 48).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(48, 48));
        int painted = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) painted += qAlpha(img.pixel(x, y)) > 0;
        }
        EXPECT_GT(painted, 0);
        // A fully covered square would be a solid block with no recognisable shape, so some pixels
        // must stay transparent.
        EXPECT_LT(painted, 48 * 48);
        // This constructor copies the pixels, so the set stays valid after img goes out of scope.
        const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), int(img.sizeInBytes()));
        EXPECT_FALSE(seen.contains(bytes));
        seen.insert(bytes);
    }
}

// The message contains markup on purpose: with the plain text format the tags appear as typed and
// are not interpreted as formatting.
TEST(KitTest, ErrorStateRetries) {
    int retries = 0;
    AppErrorState state({QStringLiteral("<b>server text</b>"), [&] { ++retries; }, QStringLiteral("load_error"),
                         QStringLiteral("load_retry"), {}});
    auto* msg = state.findChild<QLabel*>(QStringLiteral("load_error"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->textFormat(), Qt::PlainText);
    state.findChild<QPushButton*>(QStringLiteral("load_retry"))->click();
    EXPECT_EQ(retries, 1);
    // No retry callback is given, so no button is made at all and retryButton() is null; callers
    // have to check it.
    AppErrorStateArgs plain;
    plain.message = QStringLiteral("x");
    AppErrorState noRetry(plain);
    EXPECT_EQ(noRetry.retryButton(), nullptr);
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {
// A title that fits is shown whole, also after a style sheet changes its font.
TEST(AppbarWidgetTest, TitleThatFitsIsNotCut) {
    // Applies to the whole application, so it would restyle labels in later tests if left in
    // place.
    qApp->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; }"));
    Rx<QString> title(QStringLiteral("Shop"));
    AppbarArgs args;
    args.title = &title;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* bar = new AppbarWidget(std::move(args), &host);
    layout->addWidget(bar);
    host.resize(1180, 200);
    host.show();
    QCoreApplication::processEvents();
    auto* label = bar->findChild<ElidedLabel*>(QStringLiteral("appbar_title"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->shownText(), QStringLiteral("Shop")) << label->width();
    // A widget's own sheet takes precedence over the application's, so the label's font grows
    // after its first layout. A width worked out for the 18px font would now cut the title.
    host.setStyleSheet(QStringLiteral("QLabel { font-size: 22px; }"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->shownText(), QStringLiteral("Shop")) << label->width();
    title.set(QStringLiteral("Feature unavailable"));
    QCoreApplication::processEvents();
    EXPECT_EQ(label->shownText(), QStringLiteral("Feature unavailable")) << label->width();
    qApp->setStyleSheet(QString());
}
}  // namespace
}  // namespace zk

#include "widgets/ui/picked_image_thumb.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QBuffer>

namespace zk {
namespace {

// Encodes a plain picture in memory, so the tests need no image files. The buffer writes straight
// into bytes, which is complete once save() returns.
QByteArray pngOf(QSize size, QColor color) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A picture that decodes and one that does not must look alike from outside: same square, same
// remove control, so a broken pick can still be removed.
TEST(PickedImageThumbTest, FillsItsSquareAndItsControlOverhangsTheCorner) {
    QWidget row;
    row.resize(300, 120);
    int removed = 0;
    auto* wide = new PickedImageThumb(pngOf({4000, 3000}, Qt::darkCyan), [&] { ++removed; }, &row);
    auto* broken = new PickedImageThumb(QByteArrayLiteral("not a picture"), {}, &row);
    wide->move(20, 20);
    broken->move(120, 20);
    row.show();
    QCoreApplication::processEvents();

    // The longer side is brought to 1080, a factor of 0.27, and 3000 x 0.27 = 810.
    EXPECT_EQ(wide->picture().size(), QSize(1080, 810));  // capped, aspect kept
    EXPECT_TRUE(broken->picture().isNull());
    for (PickedImageThumb* t : {wide, broken}) {
        EXPECT_EQ(t->size(), QSize(76, 76));
        const QRect control = t->removeControl()->geometry();
        EXPECT_EQ(control.size(), QSize(20, 20));
        // Both rectangles are compared in the row's coordinates, so the control is placed beside
        // the thumbnail in the row, not inside it, where the overhang would be clipped. For the
        // first one, moved to 20, 20, the thumbnail's top is 20 and right edge 95, giving 14 and
        // 101 for the control. It must follow move().
        EXPECT_EQ(control.top(), t->geometry().top() - 6);
        EXPECT_EQ(control.right(), t->geometry().right() + 6);
        EXPECT_TRUE(t->removeControl()->isVisible());
    }
    wide->removeControl()->click();
    EXPECT_EQ(removed, 1);
    // The cap only shrinks: a picture already below 1080 keeps its size and is not enlarged.
    EXPECT_EQ(PickedImageThumb::decodeCapped(pngOf({200, 100}, Qt::red), 1080).size(), QSize(200, 100));
    row.grab().save(test::shotPath(QStringLiteral("picked_image_thumb")));
}

}  // namespace
}  // namespace zk
