/*
 * Drives a slide-to-confirm control by mouse, keys and label changes, and checks when its action
 * fires, when it re-arms and how it draws its hint and label. Each test builds the control in a
 * host widget of a chosen width and gives it a clock that moves only when the test advances it.
 * Animations and re-arming can thus be checked at exact moments, with no real waiting. Order
 * matters throughout: the control fires once, then ignores input until the re-arm time has passed
 * or a different label is set.
 */
#include "support/manual_time.h"
#include "widgets/kit_animation.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/slide_confirm.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A control whose travel is exactly 100 pixels (45 high: knob 37, 4 + 4 of margin).
class SlideConfirmTest : public ::testing::Test {
protected:
    // The reduced motion switch is shared by the whole process. It is reset on both sides of a
    // test, since one test turns it on and the next would otherwise see no hints.
    void SetUp() override { KitMotion::reduced().set(false); }
    void TearDown() override { KitMotion::reduced().set(false); }

    // The width sets the travel: 145 less the 37 px knob and 8 px of margin leaves 100. A null
    // action gives a control that cannot be used. The caller owns the host, and the control goes
    // with it.
    std::unique_ptr<QWidget> make(std::function<void()> action, int width = 145,
                                  const QString& label = QStringLiteral("Slide to approve")) {
        auto host = std::make_unique<QWidget>();
        auto* col = new QVBoxLayout(host.get());
        col->setContentsMargins(0, 0, 0, 0);
        SlideConfirmArgs args;
        args.label = label;
        args.onConfirm = std::move(action);
        args.time = time.source();
        // The layout makes the host the control's parent, so the bare new is freed when the host
        // is deleted.
        col->addWidget(new SlideConfirm(std::move(args)));
        host->resize(width, 45);
        host->show();
        // Lets pending layout work run, so that knobRect and travel are read at the final size.
        QApplication::processEvents();
        return host;
    }
    static SlideConfirm* slider(QWidget* host) {
        return host->findChild<SlideConfirm*>(QStringLiteral("slide_confirm"));
    }
    // Presses at the knob, moves by dx and releases there.
    static void drag(SlideConfirm* s, int dx) {
        // The start point is taken once, before the press. The knob moves during the drag, so
        // asking again would shift the release point.
        const QPoint from = s->knobRect().center().toPoint();
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        // A move event names no button of its own; the held left button goes in the argument after
        // it, which tells a drag from a plain hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)), s->mapToGlobal(QPointF(from + QPoint(dx, 0))),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(s, &move);
        QTest::mouseRelease(s, Qt::LeftButton, {}, from + QPoint(dx, 0));
    }

    // The control reads its time from here. As a fixture member it outlives the hosts, which are
    // locals of the test bodies.
    test::ManualTime time;
};

// With a travel of 100, each pixel is one percent, so 89 and 90 sit on either side of the
// threshold. 400 runs far past the end and -50 goes the wrong way; neither may fire twice or leave
// the knob out of range.
TEST_F(SlideConfirmTest, ReleasedShortOfNinetyPercentSlidesBackAndAtNinetyFiresOnce) {
    struct Case {
        int dx;
        int fires;
    } cases[] = {{89, 0}, {90, 1}, {100, 1}, {400, 1}, {-50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        int fired = 0;
        auto host = make([&] { ++fired; });
        SlideConfirm* s = slider(host.get());
        ASSERT_NE(s, nullptr);
        ASSERT_DOUBLE_EQ(s->travel(), 100);
        // The hint shifts the knob, so the drag starts only when it rests.
        time.advance(4000);  // the hint is over
        drag(s, c.dx);
        EXPECT_EQ(fired, c.fires);
        time.advance(SlideConfirm::kSlideMs);
        if (c.fires == 0) {
            EXPECT_EQ(s->progress(), 0);
            EXPECT_TRUE(s->isArmed());
        } else {
            EXPECT_EQ(s->progress(), 1);  // stays at the end until re-armed
        }
        // Long enough for the control to re-arm and for the knob to slide home. The count is
        // checked again because the return trip must not fire the action.
        time.advance(SlideConfirm::kRearmMs + SlideConfirm::kSlideMs);
        EXPECT_EQ(s->progress(), 0);
        EXPECT_EQ(fired, c.fires);  // never a second time
    }
}

// Keys share one lock: after the first Return, another Return and a Space are both ignored. The
// clock stands still between key presses, so the wait is measured exactly from the first one.
TEST_F(SlideConfirmTest, KeysFireOnceUntilReArmed) {
    int fired = 0;
    auto host = make([&] { ++fired; });
    SlideConfirm* s = slider(host.get());
    EXPECT_TRUE(s->isEnabled());
    EXPECT_EQ(s->accessibleName(), QStringLiteral("Slide to approve"));
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Return);
    QTest::keyClick(s, Qt::Key_Return);
    QTest::keyClick(s, Qt::Key_Space);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s->isArmed());
    // One millisecond short of re-arming the key is still refused; the single millisecond after it
    // makes the difference.
    time.advance(SlideConfirm::kRearmMs - 1);
    QTest::keyClick(s, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(fired, 1);
    time.advance(1);
    EXPECT_TRUE(s->isArmed());
    QTest::keyClick(s, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(fired, 2);
    // Other keys do nothing; a click without a drag does nothing either.
    time.advance(2000);
    QTest::keyClick(s, Qt::Key_A);
    QTest::keyClick(s, Qt::Key_Tab);
    QTest::mouseClick(s, Qt::LeftButton, {}, s->knobRect().center().toPoint());
    EXPECT_EQ(fired, 2);
}

TEST_F(SlideConfirmTest, WithoutAnActionItIgnoresDragsAndKeysAndNeverHints) {
    auto host = make(nullptr);
    SlideConfirm* s = slider(host.get());
    EXPECT_FALSE(s->hasAction());
    EXPECT_FALSE(s->isEnabled());  // a disabled button to accessibility
    EXPECT_EQ(s->focusPolicy(), Qt::NoFocus);
    // Looks at eight moments over 1200 ms, since a single look could fall where a hint happens to
    // be at rest.
    for (int step = 0; step < 8; ++step) {
        time.advance(150);
        EXPECT_EQ(s->hintNudge(), 0);
    }
    drag(s, 100);
    QTest::keyClick(s, Qt::Key_Return);
    EXPECT_EQ(s->progress(), 0);
    // A new label starts the hint on a control that has an action, so this path is checked here as
    // well.
    s->setLabel(QStringLiteral("Another label"));
    time.advance(600);
    EXPECT_EQ(s->hintNudge(), 0);
}

TEST_F(SlideConfirmTest, TheHintNudgesThreeTimesAndStopsOnceTheKnobMoves) {
    auto host = make([] {});
    SlideConfirm* s = slider(host.get());
    // Read before the clock moves, while the nudge is still zero; later positions are compared
    // with it.
    const double rest = s->knobRect().left();
    time.advance(SlideConfirm::kHintMs / 2);
    EXPECT_NEAR(s->hintNudge(), 4, 0.2);  // half way: 4 points out
    EXPECT_NEAR(s->knobRect().left(), rest + 4, 0.2);
    // Brings the total to two and a half passes, the middle of the third, where the knob is again
    // 4 points out.
    time.advance(SlideConfirm::kHintMs / 2 + SlideConfirm::kHintMs + SlideConfirm::kHintMs / 2);
    EXPECT_NEAR(s->hintNudge(), 4, 0.2);  // third pass
    time.advance(SlideConfirm::kHintMs);
    time.advance(SlideConfirm::kHintMs / 2);
    EXPECT_EQ(s->hintNudge(), 0);  // no fourth pass

    // A new label hints again; a press-and-hold that moves the knob ends it after the pass.
    s->setLabel(QStringLiteral("Slide to sign in"));
    time.advance(100);
    const QPoint from = s->knobRect().center().toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    // 20 of 100 pixels is well short of firing, so the release further down lets the knob slide
    // back rather than confirm.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(20, 0)), s->mapToGlobal(QPointF(from + QPoint(20, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(s, &move);
    EXPECT_EQ(s->hintNudge(), 0);  // the knob is not at rest
    // The pass under way runs out while the knob is held, so the hint must not go on once the knob
    // is home again.
    time.advance(SlideConfirm::kHintMs);
    QTest::mouseRelease(s, Qt::LeftButton, {}, from + QPoint(20, 0));
    time.advance(SlideConfirm::kSlideMs);
    EXPECT_EQ(s->progress(), 0);
    time.advance(SlideConfirm::kHintMs / 2);
    EXPECT_EQ(s->hintNudge(), 0);

    // Reduced motion: no hint at all.
    KitMotion::reduced().set(true);
    s->setLabel(QStringLiteral("Third label"));
    time.advance(SlideConfirm::kHintMs / 2);
    EXPECT_EQ(s->hintNudge(), 0);
}

TEST_F(SlideConfirmTest, ANewLabelReArmsAtOnceAndTheSameLabelChangesNothing) {
    int fired = 0;
    auto host = make([&] { ++fired; });
    SlideConfirm* s = slider(host.get());
    time.advance(4000);
    s->setFocus();
    QTest::keyClick(s, Qt::Key_Space);
    // One frame more than the run to the end takes, so that the last step of the animation has
    // been drawn and progress is exactly 1.
    time.advance(SlideConfirm::kFireMs + KitAnimation::kFrameMs);
    ASSERT_EQ(s->progress(), 1);
    s->setLabel(QStringLiteral("Slide to approve"));  // same text
    EXPECT_EQ(s->progress(), 1);
    EXPECT_FALSE(s->isArmed());
    // No time is advanced after this: the different text alone brings the knob home and arms the
    // control, and the next Space fires a second time.
    s->setLabel(QStringLiteral("Slide to approve the new device"));
    EXPECT_EQ(s->progress(), 0);
    EXPECT_TRUE(s->isArmed());
    QTest::keyClick(s, Qt::Key_Space);
    EXPECT_EQ(fired, 2);
}

// At 40 px the sum gives 40 - 45 = -5, but the travel is held at 1, so progress never divides by
// zero or a negative number. A single pixel is then the whole slide.
TEST_F(SlideConfirmTest, InAVeryNarrowSpaceOnePointCompletesTheSlide) {
    int fired = 0;
    auto host = make([&] { ++fired; }, 40);
    SlideConfirm* s = slider(host.get());
    EXPECT_EQ(s->travel(), 1);
    drag(s, 1);
    EXPECT_EQ(fired, 1);
}

// Up to 300 the button fills the area; beyond that it stays at 300 and is centred, at x = 100 in
// an area of 500. The control's own track follows the same rule, so the two line up when stacked.
TEST_F(SlideConfirmTest, SameWidthStretchesTheButtonToAtMostThreeHundred) {
    struct Case {
        int area;
        int button;
    } cases[] = {{500, 300}, {200, 200}, {300, 300}};
    for (const auto& c : cases) {
        QWidget area;
        auto* col = new QVBoxLayout(&area);
        col->setContentsMargins(0, 0, 0, 0);
        auto* button = new QPushButton(QStringLiteral("Reject"));
        col->addWidget(SlideConfirm::sameWidth(button));
        area.resize(c.area, 60);
        area.show();
        QApplication::processEvents();
        EXPECT_EQ(button->width(), c.button) << c.area;
        EXPECT_EQ(button->mapTo(&area, QPoint()).x(), (c.area - c.button) / 2) << c.area;
    }
    // The control itself keeps its track within 300 and centred.
    auto host = make([] {}, 500);
    EXPECT_EQ(slider(host.get())->trackRect(), QRectF(100, 0, 300, 45));
}

// A label longer than the room beside the knob is drawn smaller and whole; only one that would
// need more than a quarter off its size is cut.
TEST_F(SlideConfirmTest, ALongLabelIsDrawnSmallerAndWholeBeforeItIsCut) {
    // The full size already includes the application's text scale, so the bounds below hold at any
    // scale.
    const double full = KitTextScale::points(SlideConfirm::kLabelPoints);
    struct Case {
        const char* label;
        bool whole;
    } cases[] = {{"Slide to approve", true},
                 {"Slide to allow the sign-in", true},
                 {"Slide to allow the sign-in on the browser you opened a moment ago", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromUtf8(c.label);
        auto host = make([] {}, 300, label);
        SlideConfirm* s = slider(host.get());
        const QFont f = s->labelFont();
        const double room = s->labelRect().width();
        EXPECT_LE(f.pointSizeF(), full);
        EXPECT_GE(f.pointSizeF(), full * SlideConfirm::kLabelFloor);
        if (c.whole) {
            EXPECT_EQ(s->shownLabel(), label);
            EXPECT_LE(QFontMetricsF(f).horizontalAdvance(label), room);
            // Not smaller than it needs to be.
            QFont larger = f;
            // Half a point more must overflow, which shows the label was shrunk no further than
            // needed. At full size there is nothing to prove, hence the condition on the next
            // line.
            larger.setPointSizeF(f.pointSizeF() + 0.5);
            if (f.pointSizeF() < full) EXPECT_GT(QFontMetricsF(larger).horizontalAdvance(label), room);
        } else {
            EXPECT_NE(s->shownLabel(), label);
            EXPECT_DOUBLE_EQ(f.pointSizeF(), full * SlideConfirm::kLabelFloor);
        }
        // A cut label is only a matter of drawing; a screen reader still gets the full text.
        EXPECT_EQ(s->accessibleName(), label) << "announced whole";
    }
}

}  // namespace
}  // namespace zk
