// The landing after the splash: the app-lock gate for a device with saved
// sign-ins, the guest shell otherwise (the lock put off until a login page),
// and what the lock screen asks once it opens (the saved session restored,
// peeked at, or the app lock deleted with the local data).
#pragma once

#include "app/startup/auth_startup.h"
#include "layout/guide_layout_controller.h"
#include "services/account/app_lock/screen_unlock_session.h"
#include "services/account/auth/auth_service.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace zk {

class AccountsService;
class AuthRouteState;

class AuthLanding : public QObject, public AuthStartup, public ScreenUnlockSession {
    Q_OBJECT
public:
    // session and accounts are not owned and must outlive the landing.
    AuthLanding(AuthService* session, AccountsService* accounts, QObject* parent = nullptr);

    // --- AuthStartup
    QCoro::Task<> startup() override;

    // Loads the app lock and shows the lock screen: verify a set lock, create a missing one.
    QCoro::Task<> startupGate();
    // A login page reached while the start-up put the lock off runs the gate
    // first, then continues to route (the after-login route when none).
    QCoro::Task<> unlockForLogin(std::optional<QString> route);
    AuthRouteState& routes() const { return *m_routes; }

    // --- ScreenUnlockSession
    QCoro::Task<> restoreSession() override;
    QCoro::Task<bool> peekActiveSession() override;
    bool isLoggedIn() const override;
    QString activeSn() const override;
    QCoro::Task<> deleteAppLock(bool keepWallets) override;
    QCoro::Task<> deleteAppLockByUser() override;

private:
    QString loggedOutTarget();

    QPointer<AuthService> m_session;
    QPointer<AccountsService> m_accounts;
    AuthRouteState* m_routes;  // the session's, which outlives both
};

// The guide shell's way to the lock put off at start-up.
class AuthGuideLoginGate : public GuideLoginGate {
public:
    explicit AuthGuideLoginGate(AuthLanding* landing) : m_landing(landing) {}
    bool appLockDeferred() const override;
    void unlockForLogin(std::optional<QString> then) override;

private:
    QPointer<AuthLanding> m_landing;
};

}  // namespace zk
