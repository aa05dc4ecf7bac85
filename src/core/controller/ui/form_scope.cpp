/*
 * Ties a form's fields to whichever controller currently shows them: fields add checks, and the
 * controller reaches them through a provider that looks the state up on each call. The inner
 * ViewScope attaches the view, and setController() moves both links together.
 */
#include "core/controller/ui/form_scope.h"

#include "core/controller/ui/view_scope.h"

#include <QVBoxLayout>

namespace zk {

bool FormScope::State::validate() {
    bool ok = true;
    // Every field runs, so that all error texts show at once.
    for (auto& [context, check] : checks) {
        // A field that is gone is skipped, so it cannot fail the form.
        if (context && check && !check()) ok = false;
    }
    return ok;
}

FormScope::FormScope(BaseController* controller, QWidget* content, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    m_view = new ViewScope(controller, content, this);
    box->addWidget(m_view);
    if (m_controller) m_controller->setFormProvider(provider());
}

FormScope::~FormScope() {
    if (m_controller) m_controller->detachForm(provider());
}

FormProvider FormScope::provider() {
    // The weak pointer makes a provider kept past the form's end answer null instead of a dangling
    // state.
    QPointer<FormScope> self = this;
    return FormProvider{this, [self]() -> FormState* { return self ? &self->m_state : nullptr; }};
}

void FormScope::addValidator(QObject* context, std::function<bool()> validate) {
    m_state.checks.emplace_back(context, std::move(validate));
}

void FormScope::setController(BaseController* controller) {
    if (controller == m_controller) return;
    if (m_controller) m_controller->detachForm(provider());
    m_controller = controller;
    if (m_controller) m_controller->setFormProvider(provider());
    m_view->setController(controller);
}

}  // namespace zk
