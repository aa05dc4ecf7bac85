/*
 * Paints a checkable button as a track and thumb whose position follows isChecked(), with no
 * animation between the two states. QAbstractButton does the toggling, the signals and the
 * repaints; the code here adds Enter and Return, the full hit area and the drawing.
 */
#include "widgets/ui/app_switch.h"

#include "themes/themes.h"

#include <QKeyEvent>
#include <QPainter>

namespace zk {

AppSwitch::AppSwitch(bool on, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("app_switch"));
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Room for the focus ring around the track.
QSize AppSwitch::sizeHint() const { return {kTrackWidth + 4, kTrackHeight + 4}; }

// The whole widget takes the click, including the margin around the track.
bool AppSwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void AppSwitch::keyPressEvent(QKeyEvent* event) {
    // Space is QAbstractButton's own; Enter flips it as well, as on a row.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AppSwitch::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.38);
    // Centred, so a widget larger than its hint still shows a track of the fixed size.
    const QRectF track((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    const qreal radius = kTrackHeight / 2.0;
    if (hasFocus()) {
        QColor ring = tc.primary();
        ring.setAlphaF(0.35);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    const bool on = isChecked();
    const qreal d = kTrackHeight - 2 * kInset;
    // The thumb is 24 - 2 * 3 = 18 wide. In a widget 44 wide the track runs from 2 to 42, which
    // puts the thumb at 21 when on and at 5 when off.
    const qreal x = on ? track.right() - kInset - d : track.left() + kInset;
    const QRectF thumb(x, track.top() + kInset, d, d);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? tc.primary().darker(115) : tc.primary());
        p.drawRoundedRect(track, radius, radius);
        p.setBrush(tc.onPrimary());
        p.drawEllipse(thumb);
        return;
    }
    // Off: a filled track with an outline, the thumb in the muted colour.
    p.setPen(QPen(tc.muted(), 1.5));
    // The outline is 1.5 wide and centred on its path, so the path is moved in by half of that to
    // stay within the track.
    p.setBrush(tc.fieldFill());
    p.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? tc.soft() : tc.muted());
    // The thumb is smaller when off: 14 across instead of 18, about the same centre.
    p.drawEllipse(thumb.adjusted(2, 2, -2, -2));
}

}  // namespace zk
