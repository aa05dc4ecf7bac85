/*
 * Paints a vertical list around a fixed centre band and moves it by drag, click, wheel or keys.
 * Input handlers work out a target and pass it to setIndex, which keeps it in range, clears the
 * drag offset and signals a change. While dragging, only m_drag moves; the index changes on
 * release.
 */
#include "widgets/ui/wheel_column.h"

#include "themes/themes.h"
#include "widgets/ui/pull_refresh.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace zk {

WheelColumn::WheelColumn(QStringList items, int index, QWidget* parent) : QWidget(parent), m_items(std::move(items)) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kItemHeight * kVisibleRows);
    setMinimumWidth(48);
    setCursor(Qt::OpenHandCursor);
    setProperty(PullRefresh::kTakesDrag, true);
    // The inner max keeps the upper bound at 0 for an empty list, so the index is then 0 and
    // currentText returns an empty string.
    m_index = std::clamp(index, 0, std::max(0, int(m_items.size()) - 1));
}

void WheelColumn::setItems(const QStringList& items, int index) {
    m_items = items;
    m_index = std::clamp(index, 0, std::max(0, int(m_items.size()) - 1));
    // The width hint depends on the longest item, so the parent layout has to ask again.
    updateGeometry();
    update();
}

void WheelColumn::setIndex(int index, bool notify) {
    const int next = std::clamp(index, 0, std::max(0, int(m_items.size()) - 1));
    // Cleared before the comparison, so a short drag that ends on the same item still returns to
    // rest and is repainted.
    m_drag = 0;
    if (next == m_index) {
        update();
        return;
    }
    m_index = next;
    update();
    // Emitted last, so a slot that reads index() sees the new value.
    if (notify) Q_EMIT indexChanged(m_index);
}

QSize WheelColumn::sizeHint() const {
    int w = 0;
    for (const QString& s : m_items) w = std::max(w, fontMetrics().horizontalAdvance(s));
    return {w + 32, kItemHeight * kVisibleRows};
}

void WheelColumn::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(tc.fieldFill());
    p.drawRoundedRect(QRectF(2, mid - kItemHeight / 2.0, width() - 4, kItemHeight), 8, 8);
    const QColor text = palette().color(QPalette::WindowText);
    for (int i = 0; i < m_items.size(); ++i) {
        // The current item sits at the middle, shifted by the drag; its neighbours lie kItemHeight
        // apart.
        const double y = mid + (i - m_index) * kItemHeight + m_drag;
        const double distance = std::abs(y - mid) / kItemHeight;
        // Rows more than 3.5 items from the middle are outside the widget, even in part, and are
        // skipped.
        if (distance > kVisibleRows / 2.0 + 1) continue;
        QColor c = text;
        // Rows fade with distance: 1.0 in the band, 0.7 one row away, 0.4 two away, and not below
        // 0.15.
        c.setAlphaF(std::clamp(1.0 - distance * 0.3, 0.15, 1.0));
        p.setPen(c);
        QFont f = font();
        // Follows the distance, not the index, so during a drag the bold passes to the row nearest
        // the band.
        f.setBold(distance < 0.5);
        p.setFont(f);
        p.drawText(QRectF(0, y - kItemHeight / 2.0, width(), kItemHeight), Qt::AlignCenter, m_items.at(i));
    }
}

void WheelColumn::mousePressEvent(QMouseEvent* e) {
    m_pressY = e->position().y();
    setCursor(Qt::ClosedHandCursor);
}

void WheelColumn::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressY) return;
    m_drag = e->position().y() - *m_pressY;
    // Not past the first or last item.
    m_drag = std::clamp(m_drag, -double(m_items.size() - 1 - m_index) * kItemHeight, double(m_index) * kItemHeight);
    update();
}

void WheelColumn::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressY) return;
    const double moved = m_drag;
    // Less than 4 pixels between press and release counts as a click, which tolerates a slightly
    // unsteady hand.
    const bool click = std::abs(e->position().y() - *m_pressY) < 4;
    m_pressY.reset();
    setCursor(Qt::OpenHandCursor);
    if (click) {
        // A click on a row above or below the band moves there.
        const int step = int(std::lround((e->position().y() - height() / 2.0) / kItemHeight));
        setIndex(m_index + step, true);
        return;
    }
    // Dragging down brings earlier items into the band, hence the minus: 55 pixels down rounds to
    // 1 and goes back one item.
    setIndex(m_index - int(std::lround(moved / kItemHeight)), true);  // snaps to the nearest item
}

void WheelColumn::wheelEvent(QWheelEvent* e) {
    // Fine-grained devices send less than the 120 of a full notch, so the rest is carried over.
    // Three deltas of 50 make 150: one step, with 30 kept.
    m_wheelRest += e->angleDelta().y();
    const int steps = m_wheelRest / 120;
    m_wheelRest -= steps * 120;
    if (steps != 0) setIndex(m_index - steps, true);
    // Accepted even without a step or at either end, so that a scrolling parent does not move
    // instead.
    e->accept();
}

void WheelColumn::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Up:
            setIndex(m_index - 1, true);
            return;
        case Qt::Key_Down:
            setIndex(m_index + 1, true);
            return;
        case Qt::Key_PageUp:
            setIndex(m_index - kVisibleRows, true);
            return;
        case Qt::Key_PageDown:
            setIndex(m_index + kVisibleRows, true);
            return;
        default:
            // Unhandled keys go to the base class, which lets them travel on to the parent.
            QWidget::keyPressEvent(e);
    }
}

}  // namespace zk
