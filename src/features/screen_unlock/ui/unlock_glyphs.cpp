/*
 * Draws the lock screen's icons as vector strokes in a caller's colour, so that they need no image
 * files. unlockGlyphIcon prepares a transparent pixmap at the screen's pixel density, scales the
 * painter so that 24 units fill the wanted size, and lets draw trace the chosen glyph. All
 * coordinates and pen widths in draw are therefore grid units, not pixels.
 */
#include "features/screen_unlock/ui/unlock_glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zk {

namespace unlock_glyphs_detail {

// Draws on a 24 by 24 grid.
void draw(QPainter& p, UnlockGlyph glyph, const QColor& color) {
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
        case UnlockGlyph::key: {
            p.drawEllipse(QPointF(7.5, 12), 4.5, 4.5);
            p.drawLine(QPointF(12, 12), QPointF(21, 12));
            p.drawLine(QPointF(18, 12), QPointF(18, 15.5));
            p.drawLine(QPointF(21, 12), QPointF(21, 15.5));
            break;
        }
        case UnlockGlyph::pattern: {
            // The dots, centred at 5, 12 and 19, are filled without an outline; the pen is then
            // restored for the path, which joins four of them.
            p.setBrush(color);
            p.setPen(Qt::NoPen);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) p.drawEllipse(QPointF(5 + c * 7, 5 + r * 7), 1.8, 1.8);
            }
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            QPainterPath path(QPointF(5, 5));
            path.lineTo(12, 12);
            path.lineTo(19, 5);
            path.lineTo(19, 19);
            p.drawPath(path);
            break;
        }
        case UnlockGlyph::fingerprint: {
            // The rings are 2.6 apart, so a thinner pen keeps clear gaps between them.
            pen.setWidthF(1.6);
            p.setPen(pen);
            const QPointF c(12, 13);
            for (int i = 0; i < 4; ++i) {
                const double r = 2.5 + i * 2.6;
                const int start = i % 2 == 0 ? 20 : 0;
                // Qt counts arc angles in sixteenths of a degree, anticlockwise from three
                // o'clock. Even rings run from 20 to 200 degrees and odd ones from 0 to 200, so
                // the right ends are staggered. The largest radius, 2.5 + 3 * 2.6 = 10.3, still
                // fits the grid.
                p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start * 16, (200 - start) * 16);
            }
            p.drawLine(QPointF(12, 13), QPointF(12, 19));
            break;
        }
        case UnlockGlyph::verifiedUser:
        case UnlockGlyph::lock: {
            if (glyph == UnlockGlyph::verifiedUser) {
                QPainterPath shield(QPointF(12, 2.5));
                shield.lineTo(20, 5.5);
                shield.lineTo(20, 11);
                shield.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
                shield.cubicTo(7.5, 19.5, 4, 16, 4, 11);
                shield.lineTo(4, 5.5);
                shield.closeSubpath();
                p.drawPath(shield);
                QPainterPath tick(QPointF(8.5, 12));
                tick.lineTo(11, 14.5);
                tick.lineTo(15.5, 9.5);
                p.drawPath(tick);
            } else {
                p.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
                // The upper half of an ellipse centred at y 10; the two short lines carry its ends
                // down to the body at 10.5.
                p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
                p.drawLine(QPointF(8, 10), QPointF(8, 10.5));
                p.drawLine(QPointF(16, 10), QPointF(16, 10.5));
            }
            break;
        }
        case UnlockGlyph::warning: {
            QPainterPath tri(QPointF(12, 3));
            tri.lineTo(22, 20.5);
            tri.lineTo(2, 20.5);
            tri.closeSubpath();
            p.drawPath(tri);
            p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
            // With a round cap, a point becomes a dot as wide as the pen.
            p.drawPoint(QPointF(12, 17.3));
            break;
        }
        case UnlockGlyph::error: {
            p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            p.drawLine(QPointF(12, 7), QPointF(12, 13));
            p.drawPoint(QPointF(12, 16.5));
            break;
        }
        case UnlockGlyph::eye:
        case UnlockGlyph::eyeOff: {
            QPainterPath eye(QPointF(2, 12));
            // The curve reaches only halfway to its control point, so the lids peak at y 7 and y
            // 17, clear of the iris.
            eye.quadTo(12, 2, 22, 12);
            eye.quadTo(12, 22, 2, 12);
            p.drawPath(eye);
            p.drawEllipse(QPointF(12, 12), 3, 3);
            if (glyph == UnlockGlyph::eyeOff) p.drawLine(QPointF(4, 4), QPointF(20, 20));
            break;
        }
    }
}

}  // namespace unlock_glyphs_detail

QIcon unlockGlyphIcon(UnlockGlyph glyph, const QColor& color, int size) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // A size of 20 at ratio 2 gives 40 by 40 pixels, while painting still uses 20 logical units.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    unlock_glyphs_detail::draw(p, glyph, color);
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pm);
}

}  // namespace zk
