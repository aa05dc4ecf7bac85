/*
 * Draws the dots and the connecting path with a painter supplied by the caller. LineView keeps no
 * path of its own: each paint reads the points and finger from the LineRepaintNotifier, so a new
 * path needs only another paint.
 */
#include "widgets/ui/pattern_lock_painters.h"

#include <QPainter>

#include <algorithm>

namespace zk {

// Both values are stored before the signal, so a slot on changed() reads a matching pair.
void LineRepaintNotifier::setPath(QList<QPointF> points, QPointF finger) {
    m_points = std::move(points);
    m_finger = finger;
    Q_EMIT changed();
}

void PointView::paint(QPainter& painter, const QSizeF&) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PatternDot& dot : dots) {
        const QColor color = dot.chosen ? chosenColor : otherColor;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(dot.centre, kDotRadius, kDotRadius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, kRingWidth));
        // Angles count sixteenths of a degree, so 360 * 16 is the full circle. The pen straddles
        // radius 25, covering 23 to 27 outside the dot's 15.
        painter.drawArc(QRectF(dot.centre.x() - kRingRadius, dot.centre.y() - kRingRadius, 2 * kRingRadius,
                               2 * kRingRadius),
                        0, 360 * 16);
    }
    painter.restore();
}

void LineView::paint(QPainter& painter, const QSizeF& size) const {
    // points.last() below needs at least one point; with exactly one, only the line to the finger
    // is drawn.
    if (!notifier || notifier->points().isEmpty()) return;
    const auto& points = notifier->points();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (qsizetype i = 1; i < points.size(); ++i) painter.drawLine(points[i - 1], points[i]);
    // The trailing line never leaves the pad.
    const QPointF finger(std::clamp(notifier->finger().x(), 0.0, size.width()),
                         std::clamp(notifier->finger().y(), 0.0, size.height()));
    painter.drawLine(points.last(), finger);
    painter.restore();
}

}  // namespace zk
