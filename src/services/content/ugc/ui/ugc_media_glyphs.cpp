/*
 * Draws small line icons and a play mark with vector strokes, centred in a given box. Shapes are
 * laid out on a grid of 24 units that is scaled to the wanted side, so one set of numbers serves
 * every size. Both functions save and restore the painter, leaving the caller's pen, brush and
 * hints as they were.
 */
#include "services/content/ugc/ui/ugc_media_glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zk {

void paintUgcGlyph(QPainter& p, UgcGlyph glyph, const QRectF& box, qreal side, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // The stroke grows with the icon but stays at least 1.2 wide: a side of 22 gives about 1.83,
    // while a side of 12 would give 1 and is raised.
    QPen pen(color, std::max<qreal>(1.2, side / 12));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal u = side / 24;
    switch (glyph) {
        case UgcGlyph::picture:
        case UgcGlyph::broken: {
            p.drawRoundedRect(r.adjusted(3 * u, 4 * u, -3 * u, -4 * u), 2 * u, 2 * u);
            QPainterPath hills;
            hills.moveTo(r.left() + 5 * u, r.bottom() - 7 * u);
            hills.lineTo(r.left() + 10 * u, r.top() + 11 * u);
            hills.lineTo(r.left() + 14 * u, r.top() + 15 * u);
            hills.lineTo(r.left() + 16 * u, r.top() + 13 * u);
            hills.lineTo(r.right() - 5 * u, r.bottom() - 7 * u);
            p.drawPath(hills);
            p.drawEllipse(QPointF(r.right() - 8 * u, r.top() + 9 * u), 1.5 * u, 1.5 * u);
            // The broken mark is the picture icon with a slash from the top left to the bottom
            // right, drawn last so that it lies over the rest.
            if (glyph == UgcGlyph::broken)
                p.drawLine(QPointF(r.left() + 3 * u, r.top() + 3 * u), r.bottomRight() - QPointF(3 * u, 3 * u));
            break;
        }
        case UgcGlyph::videoCamera: {
            p.drawRoundedRect(QRectF(r.left() + 2 * u, r.top() + 6 * u, 14 * u, 12 * u), 2 * u, 2 * u);
            QPainterPath lens;
            lens.moveTo(r.left() + 16 * u, r.top() + 10 * u);
            lens.lineTo(r.right() - 2 * u, r.top() + 7 * u);
            lens.lineTo(r.right() - 2 * u, r.bottom() - 7 * u);
            lens.lineTo(r.left() + 16 * u, r.bottom() - 10 * u);
            p.drawPath(lens);
            break;
        }
        case UgcGlyph::wave: {
            static constexpr int kBars[] = {4, 9, 14, 7, 12, 5};
            // Six equal slots share 20 units, leaving 2 free at each side. Each bar stands in the
            // middle of its slot, so the first is at about 3.67 units and the last at 20.33,
            // equally far from the edges.
            const qreal gap = 20 * u / 6;
            for (int i = 0; i < 6; ++i) {
                const qreal x = r.left() + 2 * u + gap * (i + 0.5);
                const qreal h = kBars[i] * u;
                p.drawLine(QPointF(x, r.center().y() - h / 2), QPointF(x, r.center().y() + h / 2));
            }
            break;
        }
    }
    p.restore();
}

void paintUgcPlayMark(QPainter& p, const QRectF& box, qreal side) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(r);
    QPainterPath tri;
    const qreal u = side / 24;
    // The corners lie at 9, 18 and 9 units across, which average 12, so the triangle's centre of
    // mass falls on the middle of the disc.
    tri.moveTo(r.left() + 9 * u, r.top() + 7 * u);
    tri.lineTo(r.left() + 18 * u, r.center().y());
    tri.lineTo(r.left() + 9 * u, r.bottom() - 7 * u);
    tri.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(tri);
    p.restore();
}

}  // namespace zk
