#include "layout/guide_layout_controller.h"

#include "core/router/router.h"
#include "core/translator.h"
#include "routing/navigation.h"

#include <QPointer>

namespace zk {

GuideLayoutController::GuideLayoutController(AccountFieldFactory accountField, GuideLoginGate* loginGate,
                                             const ShellSlot* slot)
    : ShellController(slot), m_makeAccountField(std::move(accountField)), m_loginGate(loginGate) {}

GuideLayoutController::~GuideLayoutController() = default;

void GuideLayoutController::onInit() {
    ShellController::onInit();
    updateTitle(zk::tr(QStringLiteral("login")));
    if (m_makeAccountField) {
        QPointer<GuideLayoutController> self = this;
        m_userName = m_makeAccountField(*this, m_accountText, [self] {
            if (self) self->onFormValid();
        });
    }
    addDisposer([this] { m_userName.reset(); });
}

void GuideLayoutController::onReady() {
    GuideLoginGate* gate = m_loginGate;
    if (gate && gate->appLockDeferred()) gate->unlockForLogin(currentThen());
}

bool GuideLayoutController::onFormValid(const std::function<void()>& callback) {
    if (m_accountKind.get() == QLatin1String("phone") && m_dialCode.get().isEmpty()) {
        if (m_userName) m_userName->onChooseCountry();
        return false;
    }
    if (!validateForm()) return false;
    if (callback) callback();
    return true;
}

std::optional<QString> GuideLayoutController::currentThen() {
    Router* r = routeNotifier();
    const RoutePage* top = r ? r->top() : nullptr;
    if (!top || !top->query.contains(QStringLiteral("then"))) return std::nullopt;
    return top->query.value(QStringLiteral("then"));
}

}  // namespace zk
