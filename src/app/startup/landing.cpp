#include "app/startup/landing.h"

#include "core/registry.h"
#include "services/auth/auth_service.h"

#include <QDebug>

namespace zk {

namespace landing_detail {

QCoro::Task<> unlockThen(QPointer<AuthService> auth, std::optional<QString> then) {
    try {
        auto t = auth->unlockForLogin(std::move(then));
        co_await t;
    } catch (const std::exception& e) {
        qWarning().noquote() << "unlock for login:" << e.what();
    }
}

}  // namespace landing_detail

QCoro::Task<> AuthLanding::startup() {
    if (!m_auth) co_return;
    auto run = m_auth->startup();
    co_await run;
}

bool AuthGuideLoginGate::appLockDeferred() const { return AuthService::routeState().lockDeferred; }

void AuthGuideLoginGate::unlockForLogin(std::optional<QString> then) {
    QPointer<AuthService> auth = AuthService::tryTo();
    if (!auth) return;
    landing_detail::unlockThen(auth, std::move(then));
}

}  // namespace zk
