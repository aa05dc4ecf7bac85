#include "app/startup/landing.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/startup_plan.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_route_state.h"

#include <QDebug>

namespace zk {

namespace landing_detail {

QCoro::Task<> unlockThen(QPointer<AuthLanding> landing, std::optional<QString> then) {
    try {
        auto t = landing->unlockForLogin(std::move(then));
        co_await t;
    } catch (const std::exception& e) {
        qWarning().noquote() << "unlock for login:" << e.what();
    }
}

bool shopPreview() { return FeatureGate::isOn(QStringLiteral("shop_preview")); }

}  // namespace landing_detail

AuthLanding::AuthLanding(AuthService* session, AccountsService* accounts, QObject* parent)
    : QObject(parent), m_session(session), m_accounts(accounts), m_routes(&session->routes()) {}

QCoro::Task<> AuthLanding::startup() {
    if (!m_session) co_return;
    QPointer<AuthLanding> self(this);
    bootState().bootGateReleased = true;
    std::optional<QString> link = bootState().takeDeepLink();
    if (!link) link = routes().pendingDeepLink;
    bool hasAccounts = true;
    try {
        hasAccounts = !m_accounts || m_accounts->mayHaveSaved();
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: saved accounts unreadable:" << e.what();
    }
    const StartupDecision d = StartupPlan::decide(GuestState::last(), hasAccounts, link, landing_detail::shopPreview());
    routes().pendingDeepLink = link;
    if (d.lock) {
        auto gate = startupGate();
        co_await gate;
        co_return;
    }
    routes().pendingDeepLink.reset();
    routes().lockDeferred = true;
    m_session->pushSessionSettled(false);
    m_session->uiPorts().goShell(d.route);
}

QCoro::Task<> AuthLanding::startupGate() {
    QPointer<AuthLanding> self(this);
    AppLockService* lock = m_session ? m_session->appLock() : nullptr;
    if (!lock) throw AppLockStoreUnavailable();
    QPointer<AppLockService> lockGuard(lock);
    auto load = lock->loadForStartup();
    co_await load;
    if (!self || !m_session) co_return;
    UnlockRequestSpec request;
    if (lockGuard && lockGuard->hasPin()) {
        request = {UnlockMode::verify, UnlockOperat::read, lockGuard->unlockType()};
    } else {
        request = {UnlockMode::create, UnlockOperat::save, UnlockType::gesture};
    }
    auto show = m_session->showScreenUnlock(request);
    co_await show;
}

QCoro::Task<> AuthLanding::unlockForLogin(std::optional<QString> route) {
    if (!m_session) co_return;
    QPointer<AuthLanding> self(this);
    AppLockService* lock = m_session->appLock();
    if (!routes().lockDeferred || (lock && lock->isKeyOpen())) co_return;
    routes().lockDeferred = false;
    routes().unlockForLogin = true;
    routes().unlockForLoginRoute = route ? route : routes().afterLoginRoute();
    bool unavailable = false;
    try {
        auto gate = startupGate();
        co_await gate;
    } catch (const AppLockStoreUnavailable&) {
        unavailable = true;
    }
    if (!self || !m_session) co_return;
    if (unavailable) {
        routes().unlockForLogin = false;
        routes().unlockForLoginRoute.reset();
        routes().lockDeferred = true;
        m_session->uiPorts().showFailure(zk::tr(QStringLiteral("app_lock_storage_unavailable")));
    }
}

QString AuthLanding::loggedOutTarget() {
    const bool unlockFor = routes().unlockForLogin;
    const std::optional<QString> route = routes().unlockForLoginRoute;
    const std::optional<QString> link = routes().pendingDeepLink;
    routes().unlockForLogin = false;
    routes().unlockForLoginRoute.reset();
    routes().pendingDeepLink.reset();
    return StartupPlan::loggedOutTarget(unlockFor, GuestState::last(), link, landing_detail::shopPreview(), route);
}

QCoro::Task<> AuthLanding::restoreSession() {
    QPointer<AuthLanding> self(this);
    QPointer<AuthService> session = m_session;
    if (!session) co_return;
    auto read = session->readSaved(AuthService::activeSn());
    const std::optional<Json> row = co_await read;
    if (!self || !session) co_return;
    if (!row) {
        session->pushSessionSettled(false);
        session->uiPorts().goShell(loggedOutTarget());
        co_return;
    }
    bool failed = false;
    try {
        auto unseal = session->unsealSaved(*row);
        Json map = co_await unseal;
        if (!self || !session) co_return;
        auto resume = session->resume(std::move(map), true);
        const bool active = co_await resume;
        if (!self || !session) co_return;
        if (!active) {  // waiting for the account setup, which is open now
            session->pushSessionSettled(false);
            routes().pendingDeepLink.reset();
            co_return;
        }
        const std::optional<QString> link = routes().pendingDeepLink;
        const StartupLanding landing = StartupPlan::loggedInLanding(link);
        const AuthUiPorts& ui = session->uiPorts();
        ui.goShell(landing.route);
        session->pushSessionSettled(true);
        routes().pendingDeepLink.reset();
        // A link to a staff console stays shut; an account without a staff role learns why.
        if (link) refuseStaffLink(*link);
        routes().unlockForLogin = false;
        routes().unlockForLoginRoute.reset();
        if (landing.then) {
            const QString page = *landing.then;
            auto frame = ui.afterFrame;
            auto push = ui.push;
            frame([frame, push, page] { frame([push, page] { push(page); }); });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: saved session not restored:" << e.what();
        failed = true;
    }
    if (failed && self && session) {
        session->pushSessionSettled(false);
        session->uiPorts().goShell(loggedOutTarget());
    }
}

QCoro::Task<bool> AuthLanding::peekActiveSession() {
    QPointer<AuthLanding> self(this);
    QPointer<AuthService> session = m_session;
    const QString sn = AuthService::activeSn();
    if (!session || sn.isEmpty() || !session->appLock() || !session->appLock()->isKeyOpen()) co_return false;
    try {
        auto read = session->readSaved(sn);
        const std::optional<Json> row = co_await read;
        if (!self || !session || !row) co_return false;
        auto unseal = session->unsealSaved(*row);
        Json map = co_await unseal;
        if (!self || !session) co_return false;
        auto apply = session->applySafe(std::move(map));
        co_await apply;
        co_return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: peek failed:" << e.what();
    }
    co_return false;
}

bool AuthLanding::isLoggedIn() const { return m_session && m_session->loggedIn().get(); }

QString AuthLanding::activeSn() const {
    if (!m_session || m_session->sn().isEmpty()) return AuthService::activeSn();
    return m_session->sn();
}

QCoro::Task<> AuthLanding::deleteAppLock(bool keepWallets) {
    QPointer<AuthLanding> self(this);
    if (!m_accounts || !m_session) co_return;
    auto wipe = m_accounts->wipeLocalData(keepWallets);
    co_await wipe;
    if (!self || !m_session) co_return;
    const AuthUiPorts& ui = m_session->uiPorts();
    if (ui.replaceOpenUnlock && ui.replaceOpenUnlock()) co_return;
    auto gate = startupGate();
    co_await gate;
}

QCoro::Task<> AuthLanding::deleteAppLockByUser() {
    QPointer<AuthLanding> self(this);
    if (!m_session) co_return;
    QStringList sns;
    if (!m_session->sn().isEmpty()) sns.append(m_session->sn());
    try {
        if (m_accounts) {
            for (const QString& sn : m_accounts->deviceSns()) {
                if (!sns.contains(sn)) sns.append(sn);
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: listing accounts for the wipe failed:" << e.what();
    }
    auto ask = m_session->uiPorts().confirmWalletWipe(sns);
    const bool confirmed = co_await ask;
    if (!self || !confirmed) co_return;
    auto del = deleteAppLock(false);
    co_await del;
}

bool AuthGuideLoginGate::appLockDeferred() const { return m_landing && m_landing->routes().lockDeferred; }

void AuthGuideLoginGate::unlockForLogin(std::optional<QString> then) {
    if (!m_landing) return;
    landing_detail::unlockThen(m_landing, std::move(then));
}

}  // namespace zk
