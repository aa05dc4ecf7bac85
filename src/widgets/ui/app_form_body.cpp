#include "widgets/ui/app_form_body.h"

#include <QVBoxLayout>

namespace zk {

AppFormBody::AppFormBody(const QList<QWidget*>& children, QMargins insets, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("app_form_body"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("app_form_body_inner"));
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(insets);
    m_column->setSpacing(12);
    m_column->addStretch(1);
    for (QWidget* c : children) addChild(c);
    setWidget(inner);
}

void AppFormBody::addChild(QWidget* child) {
    if (child) m_column->insertWidget(m_column->count() - 1, child);
}

}  // namespace zk
