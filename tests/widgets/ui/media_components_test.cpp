#include "core/kv_box.h"
#include "core/video_volume_prefs.h"
#include "support/manual_time.h"
#include "support/media_fakes.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_video_controls.h"
#include "widgets/ui/app_voice_clip.h"
#include "widgets/ui/app_voice_recorder.h"
#include "widgets/ui/hide_during_video_fullscreen.h"
#include "widgets/kit_motion.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_wave_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(AppWavePainter, BarsFollowWidthSamplesAndProgress) {
    const QColor played(Qt::red), rest(Qt::gray);
    const struct {
        double width;
        size_t bars;
        double stroke;
    } widths[] = {{2, 1, 1.2}, {30, 10, 1.8}, {300, 64, 2.0}, {0, 0, 0}, {-4, 0, 0}};
    for (const auto& w : widths) {
        const auto l = AppWavePainter(nullptr, 0, played, rest).layout({w.width, 24});
        EXPECT_EQ(l.bars.size(), w.bars) << w.width;
        EXPECT_NEAR(l.strokeWidth, w.stroke, 1e-9) << w.width;
    }
    const auto one = AppWavePainter(nullptr, 0, played, rest).layout({2, 24});
    EXPECT_DOUBLE_EQ(one.bars[0].line.x1(), 1.0);

    // No samples: 0.15 of the height; a sample of 0: 0.1; 255: all of it.
    for (const auto& bar : AppWavePainter(nullptr, 0, played, rest).layout({30, 20}).bars)
        EXPECT_NEAR(bar.line.length(), 3.0, 1e-9);
    auto samples = std::make_shared<const std::vector<int>>(std::vector<int>{0, 255});
    const auto l = AppWavePainter(samples, 0, played, rest).layout({30, 20});
    EXPECT_NEAR(l.bars[0].line.length(), 2.0, 1e-9);
    EXPECT_NEAR(l.bars[9].line.length(), 20.0, 1e-9);
    EXPECT_NEAR(l.bars[9].line.y1(), 0.0, 1e-9);

    const struct {
        double progress;
        int played;
    } progress[] = {{0, 0}, {0.5, 5}, {1, 10}};
    for (const auto& p : progress) {
        const auto bars = AppWavePainter(samples, p.progress, played, rest).layout({30, 20}).bars;
        EXPECT_EQ(std::count_if(bars.begin(), bars.end(), [](const auto& b) { return b.played; }), p.played);
        EXPECT_TRUE(std::all_of(bars.begin(), bars.begin() + p.played, [](const auto& b) { return b.played; }));
    }

    // Repaint: a new list with equal contents, other progress or colour; not the same values again.
    const AppWavePainter base(samples, 0.5, played, rest);
    auto copy = std::make_shared<const std::vector<int>>(*samples);
    EXPECT_FALSE(AppWavePainter(samples, 0.5, played, rest).shouldRepaint(base));
    EXPECT_TRUE(AppWavePainter(copy, 0.5, played, rest).shouldRepaint(base));
    EXPECT_TRUE(AppWavePainter(samples, 0.6, played, rest).shouldRepaint(base));
    EXPECT_TRUE(AppWavePainter(samples, 0.5, played, Qt::black).shouldRepaint(base));

    EXPECT_DOUBLE_EQ(AppWavePainter::progressOf(500, 0), 0);
    EXPECT_DOUBLE_EQ(AppWavePainter::progressOf(9000, 4000), 1);
    EXPECT_DOUBLE_EQ(AppWavePainter::progressOf(1000, 4000), 0.25);

    // Played bars take the played colour on screen.
    QImage img(30, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    AppWavePainter(samples, 1, played, rest).paint(p, img.size());
    p.end();
    EXPECT_EQ(img.pixelColor(28, 10), played);
}

class AppTabStripTest : public ::testing::Test {
protected:
    void SetUp() override { KitMotion::reduced().set(false); }
    std::unique_ptr<AppTabStrip> make(int index, int width = 300, bool divider = true) {
        QStringList labels;
        for (int i = 0; i < 12; ++i) labels << QStringLiteral("Tab %1").arg(i);
        auto strip = std::make_unique<AppTabStrip>(labels, index, [this](int i) { taps << i; }, divider, QMargins{},
                                                   time.source());
        strip->resize(width, AppTabStrip::height(strip.get()));
        strip->show();
        QApplication::processEvents();
        return strip;
    }
    // The x of a tab's centre in the strip's viewport.
    static int centreInView(AppTabStrip* s, int i) {
        return s->tab(i)->geometry().center().x() - s->scrollOffset();
    }
    test::ManualTime time;
    QList<int> taps;
};

TEST_F(AppTabStripTest, HeightsFollowTheTextScale) {
    EXPECT_EQ(AppTabStrip::tabHeightFor(14, 1.5), 53);
    EXPECT_EQ(AppTabStrip::tabHeightFor(14, 0.8), 46);
    EXPECT_EQ(AppTabStrip::tabHeightFor(14, 1.0), 46);
    EXPECT_EQ(AppTabStrip::tabHeightFor(0, 1.5), 53);  // no size: 14
    QWidget plain;
    EXPECT_EQ(AppTabStrip::height(&plain), 48);

    const AppTabStyle s = AppTabStrip::styleOf(&plain);
    // Pressed wins over hovered, hovered over focused; pressed is the primary either way.
    EXPECT_EQ(s.overlay(false, true, true, true)->rgb(), s.primary.rgb());
    EXPECT_NEAR(s.overlay(false, true, true, true)->alphaF(), 0.10, 0.005);
    EXPECT_NEAR(s.overlay(true, false, true, true)->alphaF(), 0.08, 0.005);
    EXPECT_EQ(s.overlay(true, false, true, false)->rgb(), s.primary.rgb());
    EXPECT_EQ(s.overlay(false, false, false, true)->rgb(), s.onSurface.rgb());
    EXPECT_NEAR(s.overlay(false, false, false, true)->alphaF(), 0.10, 0.005);
    EXPECT_FALSE(s.overlay(true, false, false, false));
}

TEST_F(AppTabStripTest, TapsReportTheIndexAndTheSelectionComesFromThePage) {
    auto strip = make(2);
    QTest::mouseClick(strip->findChild<QWidget*>(QStringLiteral("app_tab_2")), Qt::LeftButton);
    QTest::mouseClick(strip->findChild<QWidget*>(QStringLiteral("app_tab_5")), Qt::LeftButton);
    EXPECT_EQ(taps, (QList<int>{2, 5}));
    EXPECT_TRUE(strip->tab(2)->isSelectedTab());
    EXPECT_TRUE(strip->tab(2)->isChecked());
    EXPECT_FALSE(strip->tab(5)->isChecked());  // a tap never changes the look by itself
    strip->setIndex(5);
    EXPECT_TRUE(strip->tab(5)->isChecked());
    EXPECT_FALSE(strip->tab(2)->isChecked());

    // A long label is cut at 160 pixels with an ellipsis.
    auto wide = std::make_unique<AppTabStrip>(QStringList{QString(80, QLatin1Char('W')), QStringLiteral("Short")}, 0,
                                              [](int) {});
    EXPECT_TRUE(wide->tab(0)->shownText().endsWith(QChar(0x2026)));
    EXPECT_EQ(wide->tab(1)->shownText(), QStringLiteral("Short"));
    EXPECT_LE(wide->tab(0)->sizeHint().width(), AppTabStrip::kMaxLabelWidth + 32);

    // An index past the last label selects nothing and does not scroll.
    auto past = make(40);
    for (int i = 0; i < past->count(); ++i) EXPECT_FALSE(past->tab(i)->isChecked());
    EXPECT_EQ(past->scrollOffset(), 0);
}

TEST_F(AppTabStripTest, SelectedTabIsRevealed) {
    // Opening on tab 0 does not scroll; on tab 7 it is centred at once.
    EXPECT_EQ(make(0)->scrollOffset(), 0);
    auto strip = make(7);
    EXPECT_NEAR(centreInView(strip.get(), 7), strip->scrollArea()->viewport()->width() / 2, 1);

    // A new index scrolls over 250 ms; the same index again does not.
    strip->setIndex(4);
    QApplication::processEvents();
    const int start = strip->scrollOffset();
    time.advance(100);
    EXPECT_NE(strip->scrollOffset(), start);
    time.advance(200);
    EXPECT_NEAR(centreInView(strip.get(), 4), strip->scrollArea()->viewport()->width() / 2, 1);
    const int settled = strip->scrollOffset();
    strip->setIndex(4);
    QApplication::processEvents();
    time.advance(300);
    EXPECT_EQ(strip->scrollOffset(), settled);

    // Near the end the strip scrolls as far as it can.
    strip->setIndex(11);
    QApplication::processEvents();
    time.advance(300);
    EXPECT_EQ(strip->scrollOffset(), strip->scrollArea()->horizontalScrollBar()->maximum());

    // A strip removed before its reveal runs does nothing.
    auto gone = std::make_unique<AppTabStrip>(QStringList{QStringLiteral("a"), QStringLiteral("b")}, 1, [](int) {});
    gone.reset();
    QApplication::processEvents();
}

// A row of few long tabs (each up to a share of the width, as the step-up
// dialog's) scrolls by whole tabs: wherever the selection goes, the row starts
// at a tab's edge and the selected tab shows whole, even at the row's end.
TEST_F(AppTabStripTest, ASharedRowScrollsByWholeTabs) {
    KitMotion::reduced().set(true);
    AppTabStrip strip({QStringLiteral("Authenticator"), QStringLiteral("Trading password"), QStringLiteral("Email")}, 0,
                      [](int) {}, true, QMargins{}, time.source());
    strip.setTabShare(0.8);
    strip.setDone(0, true);
    strip.resize(300, AppTabStrip::height(&strip));
    strip.show();
    QApplication::processEvents();
    ASSERT_GT(strip.scrollArea()->horizontalScrollBar()->maximum(), 0) << "the row must overflow";
    for (int i : {2, 1, 0, 2, 1}) {
        SCOPED_TRACE(i);
        strip.setIndex(i);
        QApplication::processEvents();
        const int offset = strip.scrollOffset();
        QList<int> edges{0};
        for (int j = 1; j < strip.count(); ++j) edges << strip.tab(j)->geometry().left();
        EXPECT_TRUE(edges.contains(offset)) << "a tab is cut at the left at " << offset;
        EXPECT_GE(strip.tab(i)->geometry().left(), offset);
        EXPECT_LE(strip.tab(i)->geometry().right(), offset + strip.scrollArea()->viewport()->width());
    }
    KitMotion::reduced().set(false);
}

TEST_F(AppTabStripTest, CountBadgeFollowsTheCountAndHidesAtZero) {
    auto strip = make(0);
    AppTabButton* tab = strip->tab(1);
    const int bare = tab->sizeHint().width();
    AppBadge* badge = strip->countBadge(1);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->objectName(), QStringLiteral("app_tab_count_1"));
    EXPECT_FALSE(badge->isVisibleTo(strip.get()));
    EXPECT_EQ(strip->countBadge(40), nullptr);
    strip->setCount(40, 3);  // no such tab: nothing happens

    struct Case {
        int count;
        bool shown;
        const char* text;
    } cases[] = {{3, true, "3"}, {0, false, ""}, {99, true, "99"}, {128, true, "99+"}, {-2, false, ""}, {1, true, "1"}};
    for (const auto& c : cases) {
        strip->setCount(1, c.count);
        QApplication::processEvents();
        EXPECT_EQ(badge->isVisibleTo(strip.get()), c.shown) << c.count;
        EXPECT_EQ(badge->text(), QString::fromLatin1(c.text)) << c.count;
        if (c.shown) {
            // The tab grows by the badge and a 6-pixel gap, and the badge sits inside it, clear of the label.
            EXPECT_EQ(tab->sizeHint().width(), bare + AppTabButton::kBadgeGap + badge->sizeHint().width()) << c.count;
            EXPECT_TRUE(tab->rect().contains(badge->geometry())) << c.count;
            EXPECT_EQ(tab->accessibleName(), QStringLiteral("Tab 1 ") + badge->text());
        } else {
            EXPECT_EQ(tab->sizeHint().width(), bare) << c.count;
            EXPECT_EQ(tab->accessibleName(), QStringLiteral("Tab 1"));
        }
    }
    // A tap on the count is a tap on its tab.
    strip->setCount(1, 7);
    QApplication::processEvents();
    QTest::mouseClick(tab, Qt::LeftButton, {}, badge->geometry().center());
    EXPECT_EQ(taps, QList<int>{1});
}

// A tab laid out at its own size paints its whole label beside its finished
// mark or its count at every text size: no "Em…" where "Email" takes a
// fraction of a pixel more than a whole number.
TEST_F(AppTabStripTest, ATabAtItsSizePaintsItsWholeLabelBesideAMarkOrCount) {
    const QStringList labels{QStringLiteral("Captcha"), QStringLiteral("Email"), QStringLiteral("Password"),
                             QStringLiteral("Phone")};
    auto strip = std::make_unique<AppTabStrip>(labels, 0, [](int) {}, true, QMargins{}, time.source());
    strip->show();
    strip->setDone(1, true);
    strip->setCount(2, 5);
    for (int percent = 90; percent <= 150; ++percent) {
        SCOPED_TRACE(percent);
        kitPorts().setTextScale(percent / 100.0);
        for (int i = 0; i < labels.size(); ++i) {
            AppTabButton* tab = strip->tab(i);
            tab->updateGeometry();
            tab->resize(tab->sizeHint());
            EXPECT_EQ(tab->drawnText().toStdString(), labels[i].toStdString());
        }
    }
    kitPorts().setTextScale(1.0);
}

TEST_F(AppTabStripTest, DividerDrawnOnlyWhenAsked) {
    for (const bool divider : {true, false}) {
        auto strip = make(0, 300, divider);
        const QImage img = strip->grab().toImage();
        // The bottom row differs from the background above it only under a divider.
        const QColor bottom = img.pixelColor(img.width() - 5, img.height() - 1);
        const QColor above = img.pixelColor(img.width() - 5, img.height() - 2);
        EXPECT_EQ(bottom != above, divider) << divider;
    }
}

// The divider filled as one row has the pixels of the one-pixel line it was drawn
// as: wide and narrow, opaque and see-through, over a clear or a filled ground,
// at the device's origin or moved, and scaled (drawn as the line still).
TEST(AppTabDivider, FillsTheRowTheLineDrew) {
    const struct {
        QSize size;
        QColor color;
        QColor ground;
        QPoint at;
        qreal dpr;
    } cases[] = {
        {{300, 48}, QColor(0xE0, 0xE0, 0xE0), Qt::transparent, {0, 0}, 1},
        {{481, 47}, QColor(0, 0, 0, 31), QColor(0xFA, 0xFA, 0xFA), {0, 0}, 1},
        {{1, 2}, QColor(0x33, 0x66, 0x99, 128), Qt::transparent, {0, 0}, 1},
        {{120, 1}, QColor(0x40, 0x40, 0x40), QColor(0x10, 0x20, 0x30), {7, 5}, 1},
        {{97, 30}, QColor(0, 0, 0, 31), QColor(0xFA, 0xFA, 0xFA), {3, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.at.x() << ","
                                        << c.at.y() << ", dpr " << c.dpr);
        const auto drawn = [&c](bool asLine) {
            QImage image((c.size + QSize(10, 10)) * c.dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            image.fill(c.ground);
            QPainter p(&image);
            p.translate(c.at);
            if (asLine) {
                QPen pen(c.color);
                pen.setWidthF(1);
                p.setPen(pen);
                p.setClipRect(QRect(QPoint(0, 0), c.size));  // as a widget's paint is clipped to it
                const double y = c.size.height() - 0.5;
                p.drawLine(QPointF(0, y), QPointF(c.size.width(), y));
            } else {
                p.setClipRect(QRect(QPoint(0, 0), c.size));
                AppTabDividerPainter(c.color).paint(p, QSizeF(c.size));
            }
            p.end();
            return image;
        };
        EXPECT_TRUE(drawn(false) == drawn(true));
    }
}

class AppVideoControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(boxes.path());
        VideoVolumePrefs::write(false, 0.8);
        player.v.initialized = true;
        player.v.durationUs = 100'000'000;
    }
    void TearDown() override { KvBox::closeAll(); }
    std::unique_ptr<AppVideoControls> make() {
        AppVideoControlsArgs args;
        args.player = &player;
        args.time = time.source();
        args.lifecycle = &lifecycle;
        auto c = std::make_unique<AppVideoControls>(args);
        c->resize(640, 360);
        c->show();
        QApplication::processEvents();
        return c;
    }
    template <typename W = QWidget>
    static W* child(QWidget* root, const char* name) {
        return root->findChild<W*>(QString::fromLatin1(name));
    }

    QTemporaryDir boxes;
    test::ManualTime time;
    test::FakeVideoPlayer player;
    AppLifecycle lifecycle;
};

TEST_F(AppVideoControlsTest, SeekBarDragsOnlyBeyondEighteenPixels) {
    auto c = make();
    auto* seek = child<VideoSeekBar>(c.get(), "video-seek");
    ASSERT_TRUE(seek);
    const int y = seek->height() / 2;
    const struct {
        int move;
        bool drags;
    } cases[] = {{10, false}, {18, false}, {19, true}, {-25, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.move);
        player.seeks.clear();
        const QPoint from(seek->width() / 2, y);
        QTest::mousePress(seek, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(k.move, 0)), seek->mapToGlobal(from + QPoint(k.move, 0)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(seek, &move);
        EXPECT_EQ(c->state().dragMs().has_value(), k.drags);
        EXPECT_EQ(seek->dragging(), k.drags);
        QTest::mouseRelease(seek, Qt::LeftButton, {}, from + QPoint(k.move, 0));
        // A tap seeks where it was released; a drag where it was dragged to.
        const double expected = VideoControlsState::trackPosition(from.x() + k.move - 8, seek->width() - 16, 100'000);
        ASSERT_EQ(player.seeks.size(), 1);
        EXPECT_NEAR(double(player.seeks[0]), expected, 1.0);
    }
}

TEST_F(AppVideoControlsTest, VolumePopupClosesOutsideAndAfterThreeSeconds) {
    auto c = make();
    auto* volume = child<QToolButton>(c.get(), "video-volume");
    QTest::mouseClick(volume, Qt::LeftButton);
    ASSERT_TRUE(c->state().volOpen());
    ASSERT_TRUE(c->volumePopup());
    EXPECT_TRUE(c->volumePopup()->isVisible());
    VideoVolumeBarrier* barrier = c->volumeBarrier();
    ASSERT_TRUE(barrier);
    // The volume button is a hole in the barrier: its press reaches the button.
    const QPoint onButton = volume->mapTo(c.get(), volume->rect().center());
    EXPECT_TRUE(barrier->hole().contains(onButton));
    EXPECT_FALSE(barrier->mask().contains(onButton));
    EXPECT_EQ(QApplication::widgetAt(c->mapToGlobal(onButton)), volume);

    // A press anywhere else closes it.
    QTest::mousePress(barrier, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(c->state().volOpen());
    QApplication::processEvents();
    EXPECT_FALSE(c->volumePopup());

    // Three seconds without volume activity close it; a tap on the bar restarts the wait.
    QTest::mouseClick(volume, Qt::LeftButton);
    ASSERT_TRUE(c->volumePopup());
    time.advance(2000);
    QWidget* popup = c->volumePopup();
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(popup->width() / 2, 8));
    EXPECT_NEAR(c->state().volume(), 1.0, 1e-9);
    time.advance(2999);
    EXPECT_TRUE(c->state().volOpen());
    time.advance(1);
    EXPECT_FALSE(c->state().volOpen());
    QApplication::processEvents();
    EXPECT_FALSE(c->volumePopup());

    // The button closes what it opened.
    QTest::mouseClick(volume, Qt::LeftButton);
    QTest::mouseClick(volume, Qt::LeftButton);
    EXPECT_FALSE(c->state().volOpen());
}

TEST_F(AppVideoControlsTest, FullScreenIsLeftOnBackAndBackgrounding) {
    const Rx<bool>& flag = HideDuringVideoFullscreen::fullscreen();
    auto c = make();
    auto* button = child<QToolButton>(c.get(), "video-fullscreen");
    const auto enter = [&] {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(c->fullscreenWindow());
        EXPECT_TRUE(c->fullscreenWindow()->isVisible());
        EXPECT_TRUE(flag.get());
        ASSERT_TRUE(c->fullscreenControls());
        EXPECT_TRUE(c->fullscreenControls()->state().isLayer());
    };
    const auto left = [&] {
        QApplication::processEvents();
        EXPECT_FALSE(c->fullscreenWindow());
        EXPECT_FALSE(flag.get());
        EXPECT_FALSE(c->state().layerOpen());
    };
    // Back (Escape) in the full-screen window.
    ASSERT_NO_FATAL_FAILURE(enter());
    QTest::keyClick(c->fullscreenWindow(), Qt::Key_Escape);
    left();
    // The copy's own button.
    ASSERT_NO_FATAL_FAILURE(enter());
    QTest::mouseClick(child<QToolButton>(c->fullscreenControls(), "video-fullscreen"), Qt::LeftButton);
    left();
    // The app going to the background; an inactive window does not count.
    ASSERT_NO_FATAL_FAILURE(enter());
    lifecycle.stateChange(AppLifecycle::State::inactive);
    EXPECT_TRUE(flag.get());
    lifecycle.stateChange(AppLifecycle::State::hidden);
    left();
    // The page going away while full screen.
    ASSERT_NO_FATAL_FAILURE(enter());
    QPointer<QWidget> window = c->fullscreenWindow();
    c.reset();
    QApplication::processEvents();
    EXPECT_FALSE(window);
    EXPECT_FALSE(flag.get());
    EXPECT_EQ(player.listeners(), 0);
}

class AppVoiceRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::onToast([this](const QString& text, int) { toasts << text; });
    }
    std::unique_ptr<AppVoiceRecorder> make(int maxSeconds = 60) {
        auto r = std::make_unique<AppVoiceRecorder>([this](AppVoiceDraft d) { drafts.push_back(std::move(d)); },
                                                    maxSeconds, nullptr, time.source(),
                                                    [this] { return std::make_unique<test::FakeRecordEngine>(log); });
        r->show();
        QApplication::processEvents();
        return r;
    }
    QPushButton* button(AppVoiceRecorder* r, const char* name) {
        return r->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    test::ManualTime time;
    std::shared_ptr<test::FakeRecordEngine::Log> log = std::make_shared<test::FakeRecordEngine::Log>();
    std::vector<AppVoiceDraft> drafts;
    QStringList toasts;
};

TEST_F(AppVoiceRecorderTest, RecordsCancelsAndReportsFailures) {
    auto r = make(3);
    auto* start = button(r.get(), "voice-rec-start");
    auto* clock = r->findChild<QLabel*>(QStringLiteral("voice-rec-clock"));
    ASSERT_TRUE(start && clock);
    EXPECT_TRUE(start->isVisible());
    EXPECT_FALSE(clock->isVisible());

    // Recording: the clock runs against the clamped maximum.
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return r->state().recording(); }));
    EXPECT_FALSE(start->isVisible());
    EXPECT_TRUE(clock->isVisible());
    EXPECT_EQ(clock->textFormat(), Qt::PlainText);
    time.advance(2000);
    EXPECT_EQ(clock->text(), QStringLiteral("00:02 / 00:05"));

    // Cancel deletes the file and delivers nothing.
    QTest::mouseClick(button(r.get(), "voice-rec-cancel"), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return !r->state().recording(); }));
    EXPECT_FALSE(QFile::exists(log->files.last()));
    EXPECT_TRUE(drafts.empty());
    EXPECT_TRUE(start->isVisible());

    // Done under a second: refused with the too-short text.
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return r->state().recording(); }));
    time.advance(800);
    QTest::mouseClick(button(r.get(), "voice-rec-done"), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return !r->state().recording(); }));
    EXPECT_TRUE(drafts.empty());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("ugc_voice_too_short")});

    // A refused microphone.
    log->refuse = true;
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return toasts.size() == 2; }));
    EXPECT_EQ(toasts.last(), QStringLiteral("ugc_voice_no_permission"));

    // Disabled: the start button is inactive.
    r->setRecordEnabled(false);
    EXPECT_FALSE(start->isEnabled());
}

class AppVoiceClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::onToast([this](const QString& text, int) { toasts << text; });
        playback.setFactory([this] { return std::make_unique<test::FakeClipPlayer>(log); });
    }
    std::unique_ptr<AppVoiceClip> clip(const char* id, int seconds = 4) {
        auto c = std::make_unique<AppVoiceClip>(QString::fromLatin1(id),
                                                QStringLiteral("file:///") + QString::fromLatin1(id) + ".m4a",
                                                seconds, std::vector<int>(64, 128), nullptr, &playback);
        c->show();
        return c;
    }
    static QToolButton* button(AppVoiceClip* c) {
        return c->findChild<QToolButton*>(QStringLiteral("voice-play-") + c->id());
    }

    std::shared_ptr<test::FakeClipPlayer::Log> log = std::make_shared<test::FakeClipPlayer::Log>();
    AppVoicePlayback playback;
    QStringList toasts;
};

TEST_F(AppVoiceClipTest, OneClipPlaysAndTheRowFollowsIt) {
    for (const auto& [seconds, width] : {std::pair{0, 120}, {10, 140}, {60, 240}, {600, 240}})
        EXPECT_EQ(AppVoiceClip::widthFor(seconds), width) << seconds;

    auto a = clip("a");
    auto b = clip("b");
    EXPECT_EQ(playback.attached(), 2);
    QTest::mouseClick(button(a.get()), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return a->isPlaying(); }));
    EXPECT_TRUE(button(a.get())->property("playing").toBool());
    log->listeners.position(1000);
    EXPECT_DOUBLE_EQ(a->progress(), 0.25);
    EXPECT_DOUBLE_EQ(b->progress(), 0.0);

    // B starts: A goes back to play with no progress.
    QTest::mouseClick(button(b.get()), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return b->isPlaying(); }));
    EXPECT_FALSE(a->isCurrent());
    EXPECT_FALSE(button(a.get())->property("playing").toBool());
    EXPECT_DOUBLE_EQ(a->progress(), 0.0);

    // Covered by another page: paused, progress kept.
    log->listeners.position(2000);
    b->routeCovered();
    ASSERT_TRUE(test::spinUntil([&] { return !b->isPlaying(); }));
    EXPECT_TRUE(b->isCurrent());
    EXPECT_DOUBLE_EQ(b->progress(), 0.5);

    // The end: nothing current.
    QTest::mouseClick(button(b.get()), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return b->isPlaying(); }));
    log->listeners.ended();
    EXPECT_FALSE(b->isCurrent());

    // A failed load shows the failure text.
    log->failLoad = true;
    QTest::mouseClick(button(a.get()), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("ugc_voice_failed")});
    EXPECT_FALSE(a->isCurrent());

    // The playing clip leaving releases the player; so does the last clip.
    log->failLoad = false;
    QTest::mouseClick(button(a.get()), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return a->isPlaying(); }));
    a.reset();
    ASSERT_TRUE(test::spinUntil([&] { return !playback.hasPlayer(); }));
    EXPECT_FALSE(playback.now().get());
    QTest::mouseClick(button(b.get()), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return b->isPlaying(); }));
    b->setClip(QStringLiteral("c"), QStringLiteral("file:///c.m4a"), 3, {});
    ASSERT_TRUE(test::spinUntil([&] { return !playback.hasPlayer(); }));
    EXPECT_TRUE(button(b.get()));
    b.reset();
    EXPECT_EQ(playback.attached(), 0);
}

}  // namespace
}  // namespace zk
