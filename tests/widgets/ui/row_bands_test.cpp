// Painting in bands of rows: the bands cover the rect once, in order, the last
// one short; a painting in bands lands where the painter's clip and the rect
// allow, each pixel once, and leaves the painter as it found it; a scroll bar
// drawn in bands looks as its style draws it whole.
#include "widgets/ui/row_bands.h"

#include "widgets/ui/banded_scroll_bar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

#include <gtest/gtest.h>

#include <vector>

namespace zk {
namespace row_bands_test {

std::vector<QRect> bandsOf(const QRect& rect, int rows) {
    std::vector<QRect> out;
    forEachRowBand(rect, rows, [&](const QRect& band) { out.push_back(band); });
    return out;
}

TEST(RowBandsTest, BandsCoverTheRectOnceTopToBottomWithTheLastShort) {
    struct Case {
        QRect rect;
        int rows;
        int bands;
        int last;  // the last band's height
    };
    const Case cases[] = {
        {QRect(0, 0, 30, 128), 64, 2, 64},   // a whole number of bands
        {QRect(5, -7, 12, 130), 64, 3, 2},   // off the origin, a short last band
        {QRect(0, 0, 8, 5), 24, 1, 5},       // shorter than a band
        {QRect(2, 3, 4, 9), 1, 9, 1},        // a band a row
        {QRect(0, 10, 6, 50), 0, 1, 50},     // no band height: the rect whole
        {QRect(0, 10, 6, 50), -3, 1, 50},
    };
    for (const Case& c : cases) {
        const std::vector<QRect> bands = bandsOf(c.rect, c.rows);
        ASSERT_EQ(int(bands.size()), c.bands) << c.rect.height() << " rows by " << c.rows;
        int next = c.rect.top();
        for (const QRect& b : bands) {
            EXPECT_EQ(b.top(), next) << "bands follow each other without gap or overlap";
            EXPECT_EQ(b.left(), c.rect.left());
            EXPECT_EQ(b.width(), c.rect.width());
            EXPECT_GE(b.height(), 1);
            if (c.rows > 0) EXPECT_LE(b.height(), c.rows);
            next = b.bottom() + 1;
        }
        EXPECT_EQ(next, c.rect.bottom() + 1) << "the bands end where the rect does";
        EXPECT_EQ(bands.back().height(), c.last);
    }
    for (const QRect& empty : {QRect(), QRect(0, 0, 0, 40), QRect(3, 3, 20, 0), QRect(0, 0, -5, 10)})
        EXPECT_TRUE(bandsOf(empty, 8).empty()) << empty.width() << "x" << empty.height();
}

TEST(RowBandsTest, PaintingInBandsLandsOnceInsideTheRectAndThePaintersClip) {
    QImage image(40, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QRect rect(4, 6, 30, 77);
    const QRect clip(0, 0, 40, 50);  // the painter's own clip cuts the rect
    const QColor ink(0, 0, 200, 100);
    int calls = 0;
    {
        QPainter p(&image);
        p.setClipRect(clip);
        paintInRowBands(p, rect, 8, [&](const QRect& band) {
            ++calls;
            EXPECT_TRUE(p.clipBoundingRect().toRect().intersected(band) == p.clipBoundingRect().toRect())
                << "the clip is narrowed to the band at " << band.top();
            // Far past the band: the clip alone keeps it there.
            p.fillRect(image.rect(), ink);
        });
        EXPECT_EQ(p.clipBoundingRect().toRect(), clip) << "the painter's own clip comes back";
    }
    EXPECT_EQ(calls, 10);
    QImage once(1, 1, QImage::Format_ARGB32_Premultiplied);
    once.fill(Qt::white);
    QPainter(&once).fillRect(once.rect(), ink);
    const QRgb inked = once.pixel(0, 0), plain = QColor(Qt::white).rgba();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inside = rect.intersected(clip).contains(x, y);
            ASSERT_EQ(image.pixel(x, y), inside ? inked : plain) << x << "," << y;
        }
}

// Every bar of the application drawn in bands has the pixels of the bar its style
// draws whole: short and tall (a whole number of bands, one row past them, shorter
// than one), the slider at either end and between, at one and two device pixels a point.
TEST(RowBandsTest, EveryBarOfTheApplicationInBandsLooksAsItsStyleDrawsItWhole) {
    const QString kind = QApplication::style()->name();
    std::unique_ptr<QStyle> whole(QStyleFactory::create(kind));
    ASSERT_TRUE(whole);
    paintAllScrollBarsInBands();
    QStyle* banded = QApplication::style();
    paintAllScrollBarsInBands();
    EXPECT_EQ(QApplication::style(), banded) << "once is enough";
    const struct {
        int height, range, page, value;
        qreal dpr;
    } cases[] = {
        {640, 1'000, 200, 350, 1}, {129, 1'000, 200, 350, 1}, {50, 1'000, 200, 350, 1},   {300, 1'000, 200, 350, 1},
        {40, 10'000, 900, 0, 1},   {900, 10'000, 900, 0, 1},  {900, 10'000, 900, 5'000, 1}, {900, 10'000, 900, 10'000, 1},
        {733, 10'000, 900, 2'500, 2}, {1'201, 10'000, 900, 7'777, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " tall at " << c.value << " of " << c.range << ", dpr " << c.dpr);
        const auto drawn = [&c](QStyle* style) {
            QScrollBar bar(Qt::Vertical);
            if (style) bar.setStyle(style);
            bar.setRange(0, c.range);
            bar.setPageStep(c.page);
            bar.setValue(c.value);
            bar.resize(14, c.height);
            QImage image(QSize(14, c.height) * c.dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.dpr);
            image.fill(Qt::white);
            bar.render(&image);
            return image;
        };
        EXPECT_TRUE(drawn(nullptr) == drawn(whole.get()));
    }
    QApplication::setStyle(QStyleFactory::create(kind));
}

}  // namespace row_bands_test
}  // namespace zk
