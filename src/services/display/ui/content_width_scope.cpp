#include "services/display/ui/content_width_scope.h"

#include "services/display/content_width_service.h"
#include "widgets/ui/app_content_width.h"

#include <QLayout>
#include <QVBoxLayout>

namespace zk {

ContentWidthScope::ContentWidthScope(ContentWidthService* service, QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("content_width_scope"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (!service) {
        // Without the service the child stays as it is.
        if (child) col->addWidget(child);
        return;
    }
    m_holder = new QWidget;
    // Fill the window: the marker centres its child, which would otherwise
    // shrink to its preferred width.
    m_holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inner = new QVBoxLayout(m_holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    if (child) inner->addWidget(child);
    m_marker = new AppContentWidth(service->maxWidth(), m_holder, this);
    col->addWidget(m_marker);
    service->level().subscribe(this, [this](const int& level) { apply(ContentWidthService::widthOf(level)); });
}

void ContentWidthScope::apply(double width) {
    m_marker->setMaxWidth(width);
    // The marker only carries the width: the whole page area stays as wide as
    // the window and each page keeps its own content within the width.
    m_holder->setMaximumWidth(QWIDGETSIZE_MAX);
    if (QLayout* l = m_marker->layout()) l->setAlignment(m_holder, Qt::Alignment());
}

}  // namespace zk
