// What a list paints per row: the round avatars, the same pixels as the
// circle drawn as a path (with the picture cut round, the letter), at one and
// two device pixels a point; a screen of rows, the entry rows' circles with
// them, painted without handing work to Qt's drawing threads; and the time
// labels shown whole.
#include "services/chat/im/conv_list_model.h"
#include "services/chat/im/ui/conv_tile.h"
#include "services/chat/im/ui/im_avatar.h"

#include "support/drawing_threads.h"
#include "themes/themes.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::im_avatar_paint_test {

// A picture with a transparent corner and sharp colour edges, so the cut's
// edge shows.
QImage picture() {
    // Wider than tall, so filling a square cuts its sides: for a box of 52 it is scaled to 78 by
    // 52 and loses 13 on the left and right.
    QImage image(90, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 40));
    QPainter p(&image);
    p.fillRect(0, 0, 45, 30, QColor(20, 120, 220));
    // Clear mode sets the pixels to transparent. In the default mode, painting with a transparent
    // colour would leave the red as it was.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(60, 40, 30, 20, Qt::transparent);
    return image;
}

// The circle as a path on a layer, the picture clipped to it: the look.
void paintByPath(QPainter& p, const QRectF& rect, const ImAvatarSpec& spec, const QImage& pic) {
    const qreal dpr = p.device()->devicePixelRatioF();
    // The layer is sized in device pixels, 104 for a box of 52 at two pixels a point. Setting its
    // ratio then lets the drawing below go on in points.
    QImage layer(rect.size().toSize() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the layer is drawn, as an image should not be
        // read while it is still being painted on.
        QPainter q(&layer);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(QPointF(0, 0), rect.size());
        QPainterPath circle;
        circle.addEllipse(box);
        const QColor skin = presentThemeColor().primary();
        QColor bg = skin;
        bg.setAlphaF(0.15);
        // The tint is laid down for pictures too, so it shows through their transparent corner.
        q.fillPath(circle, bg);
        if (!pic.isNull()) {
            q.setClipPath(circle);
            // The scaled picture covers the box and is centred on it, so it may start outside: 26
            // - 78 / 2 = -13 for a box of 52. The clip cuts off the rest.
            const QSizeF scaled = QSizeF(pic.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            q.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                               scaled.width(), scaled.height()),
                        pic);
        } else {
            QFont f = q.font();
            // A radius of 26 gives 18.2, cut to 18. The lower bound of 1 is there because Qt takes
            // no pixel size of zero.
            f.setPixelSize(std::max(1, int(spec.radius * 0.7)));
            f.setWeight(QFont::Bold);
            q.setFont(f);
            q.setPen(skin);
            q.drawText(box, Qt::AlignCenter, spec.name.left(1).toUpper());
        }
    }
    p.drawImage(rect.topLeft(), layer);
}

// The largest difference in any one channel of any pixel, 0 for equal images. The loops run over
// the size of `a`, so `b` must be at least as large.
int worstChannel(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

TEST(ImAvatarPaintTest, TheCopiedCircleLooksLikeThePath) {
    struct Case {
        const char* what;
        bool withPicture;
        qreal radius;
        qreal dpr;
    };
    const Case cases[] = {
        {"letter, a list row's 52", false, 26, 1},
        {"letter at two pixels a point", false, 26, 2},
        {"picture cut round", true, 26, 1},
        {"picture at two pixels a point", true, 26, 2},
        {"picture, a small avatar", true, 18, 1},
    };
    const QImage pic = picture();
    for (const Case& c : cases) {
        ImAvatarSpec spec;
        spec.sn = QStringLiteral("60000001");
        spec.name = QStringLiteral("Ada 1");
        spec.radius = c.radius;
        // Placed off the origin, so an avatar painted at the wrong spot fails too. The largest
        // ends at 62 by 59, within the 80 by 80 image.
        const QRectF rect(10, 7, c.radius * 2, c.radius * 2);
        const auto draw = [&](bool byPath) {
            QImage out(QSize(80, 80) * c.dpr, QImage::Format_ARGB32_Premultiplied);
            out.setDevicePixelRatio(c.dpr);
            out.fill(Qt::white);
            QPainter p(&out);
            if (byPath) paintByPath(p, rect, spec, c.withPicture ? pic : QImage());
            else paintImAvatar(p, rect, spec, c.withPicture ? pic : QImage());
            return out;
        };
        // One step per channel is allowed for rounding; a shifted edge or a missing tint would
        // differ by far more.
        EXPECT_LE(worstChannel(draw(true), draw(false)), 1) << c.what;
    }
}

TEST(ImAvatarPaintTest, AScreenOfRowsHandsNoWorkToTheDrawingThreads) {
    // The wake counts cannot be had on a system where this is not readable, so the test is skipped
    // there rather than passed.
    if (!test::DrawingThreads::readable()) GTEST_SKIP() << "no /proc";
    ConvListModel model;
    // The two entry rows and the twelve conversations below make 14 rows, which is the height of
    // the image: 14 times 80.
    QList<ChatListRow> rows{ChatListRow::of(ChatListRow::Kind::sysMsg, QStringLiteral("#sysmsg"), QStringLiteral("System")),
                            ChatListRow::of(ChatListRow::Kind::archive, QStringLiteral("#archive"), QStringLiteral("3"))};
    for (int i = 1; i <= 12; ++i) {
        Conversation c;
        c.convtype = 1;
        c.id = QString::number(60000000 + i);
        c.name = QStringLiteral("Contact %1").arg(i);
        // Gives counts of 0, 1 and 2 in turn, so rows with and without unread messages are both
        // painted.
        c.unread = i % 3;
        rows.append(ChatListRow::ofConv(c));
    }
    model.setRows(rows);
    // Never shown; it only lends its font, palette and state to the style option.
    QListView view;
    view.setModel(&model);
    ConvTileDelegate delegate(nullptr, {});
    QImage out(390, 80 * 14, QImage::Format_ARGB32_Premultiplied);
    const auto paintAll = [&] {
        out.fill(Qt::white);
        QPainter p(&out);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        for (int i = 0; i < model.rowCount(); ++i) {
            option.rect = QRect(0, i * 80, 390, 80);
            delegate.paint(&p, option, model.index(i));
        }
    };
    paintAll();  // the first paint draws each size's circle once
    // The count starts after the first paint, so the one-time work of drawing the circles is left
    // out and only repeated frames are measured.
    const test::DrawingThreads before;
    for (int frame = 0; frame < 5; ++frame) paintAll();
    EXPECT_EQ(before.wokenSince(), 0);
}

TEST(ImAvatarPaintTest, TimeLabelsAreShownWhole) {
    const char* texts[] = {"00:43", "23:59", "Friday", "Saturday", "Thursday", "Yesterday", "12/30", "2026/12/30"};
    for (const int px : {11, 13, 15})
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            QFont f;
            f.setPixelSize(px);
            f.setWeight(weight);
            for (const char* t : texts) {
                const QString text = QString::fromLatin1(t);
                // 1000 is far more room than any label needs, so the width comes from the text
                // alone.
                const int w = ConvTileDelegate::timeWidth(f, text, 1000);
                // elidedText() returns the text unchanged only if it fits, so a width even
                // slightly too small shows up as a label ending in an ellipsis.
                EXPECT_EQ(QFontMetrics(f).elidedText(text, Qt::ElideRight, w), text) << t << " at " << px << " px";
            }
        }
    QFont f;
    // With less room than the text needs, the result is the room itself, and the label may then be
    // cut.
    EXPECT_EQ(ConvTileDelegate::timeWidth(f, QStringLiteral("Yesterday"), 10), 10) << "never beyond its room";
}

}  // namespace zk::im_avatar_paint_test
