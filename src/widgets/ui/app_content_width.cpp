/*
 * Caps the width of one child and lets widgets deeper in the tree look that cap up. A new child or
 * a new width ends in apply(), which puts the cap on the current child.
 */
#include "widgets/ui/app_content_width.h"

#include <QHBoxLayout>

#include <cmath>

namespace zk {

AppContentWidth::AppContentWidth(double maxWidth, QWidget* child, QWidget* parent)
    : QWidget(parent), m_maxWidth(maxWidth) {
    setObjectName(QStringLiteral("app_content_width"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setChild(child);
}

// The replaced child is deleted once control is back in the event loop; null leaves the widget
// empty.
void AppContentWidth::setChild(QWidget* child) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (m_child) {
        row->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child;
    if (m_child) row->addWidget(m_child, 1, Qt::AlignHCenter);
    apply();
}

void AppContentWidth::setMaxWidth(double width) {
    if (width == m_maxWidth) return;
    m_maxWidth = width;
    apply();
    Q_EMIT widthChanged(width);
}

// 600.7 caps at 600. An infinite, NaN, zero or negative width means no cap and never reaches the
// cast.
void AppContentWidth::apply() {
    if (!m_child) return;
    if (std::isfinite(m_maxWidth) && m_maxWidth > 0) {
        m_child->setMaximumWidth(static_cast<int>(m_maxWidth));
    } else {
        m_child->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Starts at w itself, so the nearest cap wins.
std::optional<double> AppContentWidth::maybeOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* cw = qobject_cast<const AppContentWidth*>(p)) return cw->maxWidth();
    }
    return std::nullopt;
}

}  // namespace zk
