#include "widgets/ui/visibility_gate.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace zk {

VisibilityGate::VisibilityGate(QWidget* child, std::function<void()> onHide, std::function<void()> onShow,
                               QWidget* parent)
    : QWidget(parent), m_child(child), m_onHide(std::move(onHide)), m_onShow(std::move(onShow)) {
    setObjectName(QStringLiteral("visibility_gate"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (m_child) box->addWidget(m_child);
    readSoon();
}

void VisibilityGate::readSoon() {
    // The first reading waits for the tree to be put together (a tab hides its
    // inactive pages only once they are added), unless an event comes first.
    if (m_visible || m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        recheck();
    });
}

bool VisibilityGate::visibleInWindow(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (w->isWindow()) return true;
        // Hidden on purpose (a stacked page, a tab, hide()); a child merely not
        // shown yet follows its parent.
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)) return false;
    }
    return true;
}

void VisibilityGate::recheck() {
    if (!parentWidget()) return;
    const bool now = visibleInWindow(this);
    if (m_visible == now) return;
    const bool first = !m_visible.has_value();
    m_visible = now;
    if (first) return;
    // The callback may delete the gate; nothing touches it afterwards.
    if (now) {
        if (m_onShow) m_onShow();
    } else if (m_onHide) {
        m_onHide();
    }
}

bool VisibilityGate::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            recheck();
            break;
        case QEvent::ParentChange:
            readSoon();
            break;
        default:
            break;
    }
    return handled;
}

}  // namespace zk
