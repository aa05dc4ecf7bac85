#include "support/manual_time.h"
#include "widgets/kit_motion.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/app_wave_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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

}  // namespace
}  // namespace zk
