// The landing after the splash: the session service decides between the
// app-lock gate, the guest shell and the signed-in shell.
#pragma once

#include "app/startup/auth_startup.h"
#include "layout/guide_layout_controller.h"

#include <QPointer>

namespace zk {

class AuthService;

class AuthLanding : public AuthStartup {
public:
    explicit AuthLanding(AuthService* auth) : m_auth(auth) {}
    QCoro::Task<> startup() override;

private:
    QPointer<AuthService> m_auth;
};

// A login page reached while the start-up skipped the app lock asks for it first.
class AuthGuideLoginGate : public GuideLoginGate {
public:
    bool appLockDeferred() const override;
    void unlockForLogin(std::optional<QString> then) override;
};

}  // namespace zk
