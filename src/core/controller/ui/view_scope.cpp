/*
 * Keeps a controller attached for the life of the widget, pairing attachView() with a detachView()
 * on the same controller unless that controller is destroyed first.
 */
#include "core/controller/ui/view_scope.h"

#include "core/controller/base_controller.h"

#include <QDebug>
#include <QVBoxLayout>

namespace zk {

ViewScope::ViewScope(BaseController* controller, QWidget* child, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_child(child) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (child) box->addWidget(child);
    if (m_controller) m_controller->attachView();
}

ViewScope::~ViewScope() {
    if (!m_controller) return;
    // A failing clean-up must not escape a destructor.
    try {
        m_controller->detachView();
    } catch (const std::exception& e) {
        qWarning() << "view scope: clean-up failed:" << e.what();
    }
}

void ViewScope::setController(BaseController* controller) {
    if (controller == m_controller) return;
    // Held weakly while the new controller attaches first: if attaching destroys the old one, the
    // detach is skipped.
    QPointer<BaseController> old = m_controller;
    m_controller = controller;
    if (m_controller) m_controller->attachView();
    if (old) old->detachView();
}

}  // namespace zk
