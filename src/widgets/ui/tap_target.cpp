#include "widgets/ui/tap_target.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zk {

TapTarget::TapTarget(QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kLongPressMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        longPress();
    });
}

void TapTarget::tap() {
    if (m_onTap) m_onTap();
}

void TapTarget::longPress() {
    if (m_onLongPress) m_onLongPress();
}

void TapTarget::mousePressEvent(QMouseEvent* e) {
    m_held = false;
    if (e->button() == Qt::LeftButton && m_onLongPress) m_hold.start();
    e->accept();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* e) {
    m_hold.stop();
    if (e->button() == Qt::RightButton) {
        longPress();
    } else if (e->button() == Qt::LeftButton && !m_held && rect().contains(e->position().toPoint())) {
        // The callback may delete this widget: nothing of it is touched after.
        tap();
        return;
    }
    m_held = false;
}

void TapTarget::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        tap();
        return;
    }
    if (e->key() == Qt::Key_Menu) {
        longPress();
        return;
    }
    QFrame::keyPressEvent(e);
}

void TapTarget::enterEvent(QEnterEvent* e) {
    m_hovered = true;
    update();
    QFrame::enterEvent(e);
}

void TapTarget::focusInEvent(QFocusEvent* e) {
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
    QFrame::focusInEvent(e);
}

void TapTarget::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    update();
    QFrame::focusOutEvent(e);
}

void TapTarget::leaveEvent(QEvent* e) {
    m_hovered = false;
    m_hold.stop();
    update();
    QFrame::leaveEvent(e);
}

}  // namespace zk
