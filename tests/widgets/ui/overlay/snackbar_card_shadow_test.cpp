// The alert card's shadow: the pixels of its layers drawn as paths, and the
// frames of its slide drawn without handing work to Qt's drawing threads.
#include "widgets/ui/overlay/snackbar_card.h"

#include "support/drawing_threads.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::snackbar_card_shadow_test {

// The window is never shown; setUp() and relayout() give the card and its frame the geometry that
// the tests measure. The card is built on the window member, so both share one lifetime.
struct Shown {
    QWidget window;
    SnackbarCard* card = nullptr;
    Shown() {
        window.resize(390, 844);
        SnackbarCardSpec spec;
        spec.cardColor = Qt::white;
        spec.foreground = Qt::black;
        spec.title = QStringLiteral("Ada 1");
        spec.message = QStringLiteral("Did you see the news?");
        spec.shadowColor = QColor(0, 0, 0, 60);
        card = new SnackbarCard(&window, spec, 1.0, false);
        card->setUp();
        card->relayout();
    }
    // The card's own painting, its children left out.
    QImage painted() const {
        QImage out(card->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before anything is
        // compared.
        out.fill(Qt::transparent);
        // Empty flags leave out DrawChildren, so the frame's content does not cover the shadow.
        card->render(&out, {}, {}, QWidget::RenderFlags());
        return out;
    }
};

TEST(SnackbarCardShadowTest, TheCopiedShadowLooksLikeItsLayers) {
    Shown shown;
    const QImage got = shown.painted();
    QImage want(got.size(), QImage::Format_ARGB32_Premultiplied);
    want.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the pixels are read.
        QPainter p(&want);
        const QWidget* frame = shown.card->findChild<QWidget*>(QStringLiteral("snackbar_frame"));
        ASSERT_NE(frame, nullptr);
        snackbar_card_detail::paintShadowLayers(p, QRectF(frame->geometry()), *shown.card->spec().shadowColor);
    }
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
            // The shadow is black, so red stands for the other two channels. A difference of 1 is
            // allowed for rounding.
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b))});
        }
    EXPECT_LE(worst, 1);
    // Two blank images would match as well, so this makes sure that a shadow is there.
    EXPECT_GT(qAlpha(want.pixel(got.width() / 2, got.height() - 4)), 0) << "a shadow below the card";
}

TEST(SnackbarCardShadowTest, TheSlidesFramesHandNoWorkToTheDrawingThreads) {
    if (!test::DrawingThreads::readable()) GTEST_SKIP() << "no /proc";
    Shown shown;
    shown.painted();  // the first frame draws the shadow once
    // Taken after the first frame, whose drawing must not be counted.
    const test::DrawingThreads before;
    for (int frame = 0; frame < 5; ++frame) shown.painted();
    EXPECT_EQ(before.wokenSince(), 0);
}

}  // namespace zk::snackbar_card_shadow_test
