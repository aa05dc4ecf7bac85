// The two painters of the pattern pad: the nine dots with their rings, and the
// path through the chosen dots on to the finger. LineRepaintNotifier carries
// the path and notifies on every change.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace zk {

struct PatternDot {
    QPointF centre;
    int index = 0;
    bool chosen = false;
    bool operator==(const PatternDot&) const = default;
};

class LineRepaintNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QList<QPointF>& points() const { return m_points; }
    QPointF finger() const { return m_finger; }
    void setPath(QList<QPointF> points, QPointF finger);
    void clear() { setPath({}, {}); }

Q_SIGNALS:
    void changed();

private:
    QList<QPointF> m_points;
    QPointF m_finger;
};

struct PointView {
    static constexpr double kDotRadius = 15;
    static constexpr double kRingRadius = 25;
    static constexpr double kRingWidth = 4;

    QList<PatternDot> dots;
    QColor chosenColor;
    QColor otherColor;
    void paint(QPainter& painter, const QSizeF& size) const;
};

struct LineView {
    static constexpr double kLineWidth = 6;

    QColor color;
    const LineRepaintNotifier* notifier = nullptr;
    void paint(QPainter& painter, const QSizeF& size) const;
};

}  // namespace zk
