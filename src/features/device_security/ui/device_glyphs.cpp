/*
 * Draws each glyph as strokes on a 24 by 24 grid and turns the drawing into pixmaps and icons.
 * icon calls pixmap once per pixel density; pixmap prepares a transparent canvas, scales the
 * painter so that the grid fits it, sets the pen and hands over to draw, which picks the shapes by
 * glyph. Coordinates therefore stay the same at every size, and the line width grows with them.
 * Each pixmap gets its own painter, so a pen changed for one glyph cannot reach the next.
 */
#include "features/device_security/ui/device_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zk {

namespace device_glyphs_detail {

// Symmetric about x = 12, with the sides 7.5 units away at 4.5 and 19.5. The outline runs
// clockwise from the top point, and closeSubpath supplies the last edge, from (4.5, 6) back to
// (12, 3).
QPainterPath shieldPath() {
    QPainterPath path;
    path.moveTo(12, 3);
    path.lineTo(19.5, 6);
    path.lineTo(19.5, 11.5);
    path.cubicTo(19.5, 16, 16.5, 19.5, 12, 21);
    path.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11.5);
    path.lineTo(4.5, 6);
    path.closeSubpath();
    return path;
}

// Expects a painter already scaled to the grid, with the pen in the glyph's colour and no brush;
// with a brush set, the closed shapes would be filled. There is no default branch, so a glyph
// added without a case leaves the pixmap transparent.
void draw(QPainter& p, DeviceGlyph glyph, const QColor& color) {
    switch (glyph) {
    case DeviceGlyph::globe:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        p.drawEllipse(QPointF(12, 12), 3.8, 8.5);
        p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
        // At 4.5 units above or below the centre the circle reaches about 7.2 units to each side
        // (the root of 8.5² - 4.5²), so these two lines, 7 to each side, end just inside it.
        p.drawLine(QPointF(5, 7.5), QPointF(19, 7.5));
        p.drawLine(QPointF(5, 16.5), QPointF(19, 16.5));
        break;
    case DeviceGlyph::smartphone:
        p.drawRoundedRect(QRectF(7, 2.5, 10, 19), 2, 2);
        p.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
        break;
    case DeviceGlyph::computer:
        p.drawRoundedRect(QRectF(3, 4.5, 18, 12), 1.5, 1.5);
        p.drawLine(QPointF(9, 20), QPointF(15, 20));
        p.drawLine(QPointF(12, 16.5), QPointF(12, 20));
        break;
    case DeviceGlyph::tablet:
        p.drawRoundedRect(QRectF(4.5, 3, 15, 18), 2, 2);
        p.drawLine(QPointF(11, 18), QPointF(13, 18));
        break;
    case DeviceGlyph::television:
        p.drawRoundedRect(QRectF(2.5, 6, 19, 12.5), 1.5, 1.5);
        p.drawLine(QPointF(8, 2.5), QPointF(12, 6));
        p.drawLine(QPointF(16, 2.5), QPointF(12, 6));
        p.drawLine(QPointF(8, 21), QPointF(16, 21));
        break;
    case DeviceGlyph::watch:
        p.drawRoundedRect(QRectF(6.5, 7, 11, 10), 2.5, 2.5);
        p.drawLine(QPointF(9, 7), QPointF(10, 2.5));
        p.drawLine(QPointF(15, 7), QPointF(14, 2.5));
        p.drawLine(QPointF(9, 17), QPointF(10, 21.5));
        p.drawLine(QPointF(15, 17), QPointF(14, 21.5));
        p.drawLine(QPointF(12, 9.5), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(14, 13.5));
        break;
    case DeviceGlyph::car: {
        QPainterPath body;
        body.moveTo(3.5, 16.5);
        body.lineTo(3.5, 12);
        body.lineTo(6, 6.5);
        body.lineTo(18, 6.5);
        body.lineTo(20.5, 12);
        body.lineTo(20.5, 16.5);
        body.closeSubpath();
        p.drawPath(body);
        p.drawLine(QPointF(3.5, 12), QPointF(20.5, 12));
        p.drawEllipse(QPointF(7.5, 18.5), 1.8, 1.8);
        p.drawEllipse(QPointF(16.5, 18.5), 1.8, 1.8);
        break;
    }
    case DeviceGlyph::sensor:
        p.drawEllipse(QPointF(12, 12), 2, 2);
        // drawArc takes sixteenths of a degree, counted anticlockwise from three o'clock: 45 to
        // 135 degrees is the arc above the dot, 225 to 315 the one below.
        p.drawArc(QRectF(7, 7, 10, 10), 45 * 16, 90 * 16);
        p.drawArc(QRectF(7, 7, 10, 10), 225 * 16, 90 * 16);
        p.drawArc(QRectF(3, 3, 18, 18), 45 * 16, 90 * 16);
        p.drawArc(QRectF(3, 3, 18, 18), 225 * 16, 90 * 16);
        break;
    case DeviceGlyph::device:
        p.drawRoundedRect(QRectF(6, 3, 12, 18), 2, 2);
        p.drawEllipse(QPointF(12, 16.5), 1.2, 1.2);
        break;
    case DeviceGlyph::verifiedUser:
    case DeviceGlyph::verifiedUserFilled: {
        const QPainterPath shield = shieldPath();
        if (glyph == DeviceGlyph::verifiedUserFilled) {
            p.fillPath(shield, color);
            // The tick drawn below needs another pen here, since in the glyph's own colour it
            // would vanish into the filled shield.
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            p.drawPath(shield);
        }
        p.drawLine(QPointF(8.5, 12), QPointF(11, 14.5));
        p.drawLine(QPointF(11, 14.5), QPointF(15.5, 9.5));
        break;
    }
    case DeviceGlyph::shield:
        p.drawPath(shieldPath());
        break;
    case DeviceGlyph::key:
        p.drawEllipse(QPointF(8, 12), 4, 4);
        p.drawLine(QPointF(12, 12), QPointF(21, 12));
        p.drawLine(QPointF(18, 12), QPointF(18, 15.5));
        p.drawLine(QPointF(21, 12), QPointF(21, 15));
        break;
    case DeviceGlyph::plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case DeviceGlyph::trash:
        p.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 14), 1.5, 1.5);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
        break;
    case DeviceGlyph::logout: {
        QPainterPath door;
        door.moveTo(10, 4);
        door.lineTo(4.5, 4);
        door.lineTo(4.5, 20);
        door.lineTo(10, 20);
        p.drawPath(door);
        p.drawLine(QPointF(9, 12), QPointF(20, 12));
        p.drawLine(QPointF(16, 8), QPointF(20, 12));
        p.drawLine(QPointF(20, 12), QPointF(16, 16));
        break;
    }
    case DeviceGlyph::hourglass: {
        p.drawLine(QPointF(6, 3.5), QPointF(18, 3.5));
        p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
        QPainterPath glass;
        glass.moveTo(7.5, 3.5);
        glass.cubicTo(7.5, 9, 12, 10, 12, 12);
        glass.cubicTo(12, 14, 7.5, 15, 7.5, 20.5);
        // This second moveTo starts the right side as its own subpath, so no line joins the two
        // sides; they touch only at the neck, (12, 12).
        glass.moveTo(16.5, 3.5);
        glass.cubicTo(16.5, 9, 12, 10, 12, 12);
        glass.cubicTo(12, 14, 16.5, 15, 16.5, 20.5);
        p.drawPath(glass);
        break;
    }
    case DeviceGlyph::info:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        // The pen's round cap makes a point a dot as wide as the line, 1.8 units.
        p.drawPoint(QPointF(12, 7.8));
        break;
    case DeviceGlyph::warning: {
        QPainterPath tri;
        tri.moveTo(12, 3.5);
        tri.lineTo(21, 19.5);
        tri.lineTo(3, 19.5);
        tri.closeSubpath();
        p.drawPath(tri);
        p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
        p.drawPoint(QPointF(12, 16.8));
        break;
    }
    case DeviceGlyph::history:
        // A negative span runs clockwise: from 200 degrees over the top to -100, which is 260,
        // leaving a gap of 60 degrees at the lower left. The next two lines form the arrowhead
        // near the arc's start.
        p.drawArc(QRectF(3.5, 3.5, 17, 17), 200 * 16, -300 * 16);
        p.drawLine(QPointF(3.2, 9), QPointF(4.3, 13));
        p.drawLine(QPointF(4.3, 13), QPointF(7.8, 11));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15, 14));
        break;
    case DeviceGlyph::devices:
        p.drawRoundedRect(QRectF(2.5, 5, 13, 10), 1.2, 1.2);
        p.drawLine(QPointF(2, 18), QPointF(14, 18));
        p.drawRoundedRect(QRectF(15.5, 8, 6, 12), 1.2, 1.2);
        break;
    case DeviceGlyph::chevron:
        p.drawLine(QPointF(9, 6), QPointF(15, 12));
        p.drawLine(QPointF(15, 12), QPointF(9, 18));
        break;
    }
}

}  // namespace device_glyphs_detail

QPixmap DeviceGlyphs::pixmap(DeviceGlyph glyph, const QColor& color, int size, qreal dpr) {
    // The canvas is counted in device pixels, while the ratio, set before the painter opens, lets
    // drawing use logical ones. Size 48 at dpr 2 gives 96 by 96 pixels and a scale of 2, so the
    // 1.8 pen is 3.6 logical or 7.2 device pixels wide.
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's content is undefined until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    device_glyphs_detail::draw(p, glyph, color);
    return pm;
}

// Holds two renderings so that QIcon need not enlarge the small one on a dense screen: size 24
// gives 24 and 48 pixels square.
QIcon DeviceGlyphs::icon(DeviceGlyph glyph, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(glyph, color, size, 1.0));
    icon.addPixmap(pixmap(glyph, color, size, 2.0));
    return icon;
}

// Types are matched by number, not cast: the enum starts at 0 and the types at 1, and reordering
// the enum must not change a device's glyph. 0 and 9 both end in the default.
DeviceGlyph DeviceGlyphs::ofDeviceType(int devicetype) {
    switch (devicetype) {
    case 1: return DeviceGlyph::globe;
    case 2: return DeviceGlyph::smartphone;
    case 3: return DeviceGlyph::computer;
    case 4: return DeviceGlyph::tablet;
    case 5: return DeviceGlyph::television;
    case 6: return DeviceGlyph::watch;
    case 7: return DeviceGlyph::car;
    case 8: return DeviceGlyph::sensor;
    default: return DeviceGlyph::device;
    }
}

}  // namespace zk
