#include "services/auth/auth_service.h"
#include "core/registry.h"

#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/routes.h"
#include "routing/startup_plan.h"
#include "core/controller/base_controller.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/app_lifecycle.h"
#include "platform/channels/app_lock_bio.h"
#include "core/net/http_provider.h"
#include "core/net/response_code.h"
#include "core/router/router.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "services/authenticator/authenticator_store.h"
#include "platform/db/sqlite_local_database.h"
#include "repositories/user/user_repository.h"
#include "services/admin_pending/admin_pending_service.h"
#include "services/app_lock/screen_unlock_session.h"
#include "services/auth/session_hooks.h"
#include "services/sign_keys/sign_key_store.h"

#include <QDebug>
#include <QSet>

namespace zk {

namespace auth_service_detail {

QString rowText(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return jsonText(*it);
}

qint64 rowInt(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) return 0;
    return it->get<qint64>();
}

// The setup deadline of a login reply: an integer or its text, below 1 is none.
qint64 setupOf(const Json& reply) {
    auto it = reply.find("setup");
    if (it == reply.end() || it->is_null()) return 0;
    qint64 v = 0;
    if (it->is_number_integer()) {
        v = it->get<qint64>();
    } else {
        bool ok = false;
        v = jsonText(*it).trimmed().toLongLong(&ok);
        if (!ok) v = 0;
    }
    return v < 1 ? 0 : v;
}

AuthUiPorts defaultPorts() {
    AuthUiPorts p;
    p.goShell = [](const QString& route) { zk::goShell(route); };
    p.push = [](const QString& route) {
        if (Router* r = tryFind<Router>()) r->open(route);
    };
    p.currentLocation = [] {
        Router* r = tryFind<Router>();
        return r ? r->currentLocation() : QString();
    };
    p.closeDialogs = [] {};
    p.afterFrame = [](std::function<void()> fn) { BaseController::afterFrame(std::move(fn)); };
    p.showFailure = [](const QString& text) { SnackbarUtil::say(text); };
    p.confirmWalletWipe = [](QStringList) -> QCoro::Task<bool> { co_return true; };
    p.replaceOpenUnlock = [] { return false; };
    p.unlockShowing = [] { return false; };
    return p;
}

}  // namespace auth_service_detail

QList<AccountBrief> accountsFrom(const std::vector<Json>& rows, const QString& activeSn) {
    QList<QString> order;
    QHash<QString, Json> kept;
    for (const Json& row : rows) {
        if (!row.is_object()) continue;
        const QString sn = auth_service_detail::rowText(row, "sn");
        if (sn.isEmpty()) continue;
        const qint64 at = auth_service_detail::rowInt(row, "updatedAt");
        auto it = kept.find(sn);
        if (it == kept.end()) {
            order.append(sn);
            kept.insert(sn, row);
        } else if (auth_service_detail::rowInt(*it, "updatedAt") <= at) {
            *it = row;
        }
    }
    QList<AccountBrief> out;
    for (const QString& sn : order) {
        const Json& row = kept[sn];
        out.append(AccountBrief{sn, auth_service_detail::rowText(row, "name"),
                                auth_service_detail::rowInt(row, "updatedAt"), sn == activeSn});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const AccountBrief& a, const AccountBrief& b) { return a.updatedAt > b.updatedAt; });
    return out;
}

class AuthService::PendingSession : public AdminPendingSession {
public:
    explicit PendingSession(const AuthService* auth) : m_auth(auth) {}
    QString activeSn() const override { return m_auth->loggedIn.get() ? m_auth->m_userSafe.sn : QString(); }
    QList<int> roles() const override { return m_auth->m_userSafe.roles; }

private:
    const AuthService* m_auth;
};

AdminPendingSession* AuthService::adminPendingSession() const { return m_pendingSession.get(); }

class AuthService::UnlockSession : public ScreenUnlockSession {
public:
    explicit UnlockSession(AuthService* auth) : m_auth(auth) {}
    QCoro::Task<> restoreSession() override { return m_auth->restoreSession(); }
    QCoro::Task<bool> peekActiveSession() override { return m_auth->peekActiveSession(); }
    bool isLoggedIn() const override { return m_auth->loggedIn.get(); }
    QString activeSn() const override {
        return m_auth->m_userSafe.sn.isEmpty() ? AuthService::activeSn() : m_auth->m_userSafe.sn;
    }
    QCoro::Task<> deleteAppLock(bool keepWallets) override { return m_auth->deleteAppLock(keepWallets); }
    QCoro::Task<> deleteAppLockByUser() override { return m_auth->deleteAppLockByUser(); }

private:
    AuthService* m_auth;
};

ScreenUnlockSession* AuthService::unlockSession() const { return m_unlockSession.get(); }

AuthService::AuthService(SqliteLocalDatabase* db, AppLockService* appLock, QObject* parent)
    : AuthService(DbSource([db] { return db; }), appLock, parent) {}

AuthService::AuthService(DbSource db, AppLockService* appLock, QObject* parent)
    : QObject(parent),
      m_pendingSession(std::make_unique<PendingSession>(this)),
      m_unlockSession(std::make_unique<UnlockSession>(this)),
      m_dbSource(std::move(db)),
      m_appLock(appLock),
      m_kex(new KeyExchangeClient(&m_userSafe, this)),
      m_ui(auth_service_detail::defaultPorts()) {}

AuthService::~AuthService() = default;

AuthService& AuthService::to() { return find<AuthService>(); }

AuthService* AuthService::tryTo() { return tryFind<AuthService>(); }

bool AuthService::loggedInNow() {
    AuthService* s = tryTo();
    return s && s->loggedIn.get();
}

void AuthService::setUiPorts(AuthUiPorts ports) {
    AuthUiPorts d = auth_service_detail::defaultPorts();
    if (!ports.goShell) ports.goShell = d.goShell;
    if (!ports.push) ports.push = d.push;
    if (!ports.currentLocation) ports.currentLocation = d.currentLocation;
    if (!ports.closeDialogs) ports.closeDialogs = d.closeDialogs;
    if (!ports.afterFrame) ports.afterFrame = d.afterFrame;
    if (!ports.showFailure) ports.showFailure = d.showFailure;
    if (!ports.confirmWalletWipe) ports.confirmWalletWipe = d.confirmWalletWipe;
    if (!ports.replaceOpenUnlock) ports.replaceOpenUnlock = d.replaceOpenUnlock;
    m_ui = std::move(ports);
}

// --- process-wide state

std::optional<QString> AuthService::afterLoginRoute() {
    if (!routeState().afterLoginRoute || !routeState().afterLoginAt.isValid()) return std::nullopt;
    if (routeState().afterLoginAt.msecsTo(routeState().afterLoginClock()) > kAfterLoginMaxAgeMs) return std::nullopt;
    return routeState().afterLoginRoute;
}

void AuthService::setAfterLoginRoute(const std::optional<QString>& route) {
    if (!route) {
        routeState().afterLoginRoute.reset();
        routeState().afterLoginAt = QDateTime();
        return;
    }
    routeState().afterLoginRoute = route;
    routeState().afterLoginAt = routeState().afterLoginClock();
}

QString AuthService::activeSn() { return KvBox::defaultBox().text(QString::fromLatin1(kActiveSnKey)); }

void AuthService::markActiveAccount() {
    if (!m_userSafe.sn.isEmpty()) KvBox::defaultBox().put(QString::fromLatin1(kActiveSnKey), toStd(m_userSafe.sn));
}

void AuthService::clearActiveAccount() { KvBox::defaultBox().remove(QString::fromLatin1(kActiveSnKey)); }


void AuthService::goShell(const QString& route) { m_ui.goShell(route); }

// --- key exchange and epoch

quint64 AuthService::sessionEpoch() const { return m_kex->epoch(); }

void AuthService::advanceEpoch() { m_kex->advanceEpoch(); }

void AuthService::invalidateKex() { m_kex->invalidateKex(); }

QCoro::Task<KexOutcome> AuthService::keyExchange() {
    auto task = m_kex->keyExchange();
    co_return co_await std::move(task);
}

void AuthService::wipeSession() {
    m_userSafe.setShareSecret({});
    m_userSafe.token.clear();
}

void AuthService::attachLifecycle(AppLifecycle* lifecycle) {
    QPointer<AuthService> self(this);
    // The focus the app's own biometric prompt takes away never locks the app.
    lifecycle->hooks().biometricExcuses = [](const QDateTime& inactiveAt, const QDateTime& now) {
        return BioPromptGuard::excuses(inactiveAt, now);
    };
    lifecycle->hooks().lockState = [self]() -> std::optional<AppLifecycle::LockState> {
        if (!self || !self->m_appLock) return std::nullopt;
        const bool shown = self->unlocking.get() || (self->m_ui.unlockShowing && self->m_ui.unlockShowing());
        const bool deferred = routeState().lockDeferred && !self->m_appLock->isKeyOpen();
        return self->m_appLock->lifecycleLockState(shown, deferred);
    };
    lifecycle->hooks().showScreenUnlock = [self](AppLifecycle::UnlockKind) {
        if (!self || !self->m_appLock) return;
        self->m_appLock->lock();
        const UnlockRequestSpec request{UnlockMode::verify, UnlockOperat::verify, self->m_appLock->unlockType()};
        // No captures: the coroutine keeps only its parameters.
        auto show = [](QPointer<AuthService> auth, UnlockRequestSpec r) -> QCoro::Task<> {
            if (!auth) co_return;
            auto shown = auth->showScreenUnlock(r);
            co_await shown;
        };
        self->background(QStringLiteral("auto-lock"), show(self, request));
    };
}

// --- start-up and gate

QCoro::Task<> AuthService::startup() {
    bootState().bootGateReleased = true;
    std::optional<QString> link = bootState().takeDeepLink();
    if (!link) link = routeState().pendingDeepLink;
    bool hasAccounts = true;
    try {
        hasAccounts = !db() || !db()->listUserSafe().empty();
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: saved accounts unreadable:" << e.what();
    }
    const StartupDecision d =
        StartupPlan::decide(GuestState::last(), hasAccounts, link, FeatureGate::isOn(QStringLiteral("shop_preview")));
    routeState().pendingDeepLink = link;
    if (d.gate) {
        auto gate = startupGate();
        co_await gate;
        co_return;
    }
    routeState().pendingDeepLink.reset();
    routeState().lockDeferred = true;
    pushSessionSettled(false);
    goShell(d.route);
}

QCoro::Task<> AuthService::startupGate() {
    if (!m_appLock) throw AppLockStoreUnavailable();
    auto load = m_appLock->loadForStartup();
    co_await load;
    UnlockRequestSpec request;
    if (m_appLock && m_appLock->hasPin()) {
        request = {UnlockMode::verify, UnlockOperat::read, m_appLock->unlockType()};
    } else {
        request = {UnlockMode::create, UnlockOperat::save, UnlockType::gesture};
    }
    auto show = showScreenUnlock(request);
    co_await show;
}

QCoro::Task<bool> AuthService::showScreenUnlock(UnlockRequestSpec request) {
    QPointer<AuthService> self(this);
    unlocking.set(true);
    bool result = false;
    std::exception_ptr error;
    try {
        if (!m_ui.showUnlock) throw std::logic_error("no lock screen");
        auto shown = m_ui.showUnlock(request);
        result = co_await shown;
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        unlocking.set(false);
        if (m_loginAfterUnlock) {
            m_loginAfterUnlock = false;
            if (!loggedIn.get() && GuestRoutes::pathOf(m_ui.currentLocation()) != Routes::guideLogin)
                goShell(Routes::guideLogin);
        }
    }
    if (error) std::rethrow_exception(error);
    co_return result;
}

QCoro::Task<std::optional<Json>> AuthService::readSafe(QString sn) {
    if (sn.isEmpty() || !db()) co_return std::nullopt;
    std::optional<Json> row;
    try {
        row = db()->getUserSafe(sn);
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: session row unreadable:" << e.what();
        co_return std::nullopt;
    }
    if (!row || auth_service_detail::rowText(*row, "encrypted").isEmpty()) co_return std::nullopt;
    co_return row;
}

QCoro::Task<> AuthService::applySafe(Json map) {
    invalidateKex();
    auto update = m_userSafe.update(std::move(map));
    co_await update;
}

QCoro::Task<> AuthService::restoreSession() {
    QPointer<AuthService> self(this);
    auto read = readSafe(activeSn());
    const std::optional<Json> row = co_await read;
    if (!self) co_return;
    if (!row) {
        pushSessionSettled(false);
        goShell(loggedOutTarget());
        co_return;
    }
    bool failed = false;
    try {
        if (!m_appLock) throw AppLockClosed();
        auto dec = m_appLock->decrypt(auth_service_detail::rowText(*row, "encrypted"));
        const QString plain = co_await dec;
        if (!self) co_return;
        std::optional<Json> map = parseJson(plain.toUtf8());
        if (!map || !map->is_object()) throw std::runtime_error("saved session is not a map");
        auto apply = applySafe(std::move(*map));
        co_await apply;
        if (!self) co_return;
        loggedIn.set(true);
        if (enterSetupIfPending(true)) {
            pushSessionSettled(false);
            routeState().pendingDeepLink.reset();
            co_return;
        }
        onSessionActive();
        const StartupLanding landing = StartupPlan::loggedInLanding(routeState().pendingDeepLink);
        goShell(landing.shellRoute);
        pushSessionSettled(true);
        routeState().pendingDeepLink.reset();
        routeState().unlockForLogin = false;
        routeState().unlockForLoginRoute.reset();
        if (landing.pageOnTop) {
            const QString page = *landing.pageOnTop;
            auto frame = m_ui.afterFrame;
            auto push = m_ui.push;
            frame([frame, push, page] { frame([push, page] { push(page); }); });
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: saved session not restored:" << e.what();
        failed = true;
    }
    if (failed && self) {
        pushSessionSettled(false);
        goShell(loggedOutTarget());
    }
}

QString AuthService::loggedOutTarget() {
    const bool unlockFor = routeState().unlockForLogin;
    const std::optional<QString> route = routeState().unlockForLoginRoute;
    const std::optional<QString> link = routeState().pendingDeepLink;
    routeState().unlockForLogin = false;
    routeState().unlockForLoginRoute.reset();
    routeState().pendingDeepLink.reset();
    return StartupPlan::loggedOutTarget(unlockFor, GuestState::last(), link,
                                        FeatureGate::isOn(QStringLiteral("shop_preview")), route);
}

QCoro::Task<bool> AuthService::peekActiveSession() {
    QPointer<AuthService> self(this);
    const QString sn = activeSn();
    if (sn.isEmpty() || !m_appLock || !m_appLock->isKeyOpen()) co_return false;
    try {
        auto read = readSafe(sn);
        const std::optional<Json> row = co_await read;
        if (!self || !row) co_return false;
        auto dec = m_appLock->decrypt(auth_service_detail::rowText(*row, "encrypted"));
        const QString plain = co_await dec;
        if (!self) co_return false;
        std::optional<Json> map = parseJson(plain.toUtf8());
        if (!map || !map->is_object()) co_return false;
        auto apply = applySafe(std::move(*map));
        co_await apply;
        co_return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: peek failed:" << e.what();
    }
    co_return false;
}

QCoro::Task<> AuthService::unlockForLogin(std::optional<QString> route) {
    if (!routeState().lockDeferred || (m_appLock && m_appLock->isKeyOpen())) co_return;
    routeState().lockDeferred = false;
    routeState().unlockForLogin = true;
    routeState().unlockForLoginRoute = route ? route : afterLoginRoute();
    bool unavailable = false;
    try {
        auto gate = startupGate();
        co_await gate;
    } catch (const AppLockStoreUnavailable&) {
        unavailable = true;
    }
    if (unavailable) {
        routeState().unlockForLogin = false;
        routeState().unlockForLoginRoute.reset();
        routeState().lockDeferred = true;
        m_ui.showFailure(zk::tr(QStringLiteral("app_lock_storage_unavailable")));
    }
}

// --- login and session

QCoro::Task<> AuthService::login(Json reply) {
    QPointer<AuthService> self(this);
    if (!reply.is_object()) reply = Json::object();
    // Only a reply that carries a session signs in: a token is what every later
    // request sends, so a reply without one changes nothing.
    const QString newToken = reply.contains("token") ? auth_service_detail::rowText(reply, "token") : QString();
    if (newToken.isEmpty()) throw std::runtime_error("login reply carries no session");
    const bool wasGuest = !loggedIn.get();
    if (loggedIn.get()) {
        advanceEpoch();
        SnackbarUtil::dismissTag(QString::fromLatin1(kVerifyCodeTag));
        auto down = teardownSession();
        co_await down;
        if (!self) co_return;
    }
    const qint64 deadline = auth_service_detail::setupOf(reply);
    invalidateKex();
    m_userSafe.token = newToken;
    const QString replySn = auth_service_detail::rowText(reply, "sn");
    if (!replySn.isEmpty()) m_userSafe.sn = replySn;
    m_userSafe.applyLoginTier(reply);
    m_userSafe.setupdeadline = deadline;
    auto save = saveSession();
    co_await save;
    if (!self) co_return;
    const QString sn = m_userSafe.sn;
    loggedIn.set(true);
    GuestState::clearLast();
    routeState().lockDeferred = false;
    if (!enterSetupIfPending(true)) {
        onSessionActive();
        goShell(Routes::home);
        openAfterLogin();
        guestMergeAfterLogin(wasGuest, sn);
    }
}

QCoro::Task<> AuthService::saveSession() {
    if (!db()) throw std::logic_error("no local database");
    if (!m_appLock) throw AppLockClosed();
    QPointer<AuthService> self(this);
    const QString sn = m_userSafe.sn;
    const QString name = m_userSafe.name;
    const int type = unlockTypeCode(m_appLock->unlockType());
    auto enc = m_appLock->encrypt(QString::fromUtf8(jsonBytes(m_userSafe.toMap())));
    const QString sealed = co_await enc;
    if (!self) co_return;
    Json row = {{"sn", toStd(sn)}, {"name", toStd(name)}, {"unlockType", type}, {"passHashed", ""},
                {"encrypted", toStd(sealed)}};
    db()->saveUserSafe(sn, row);
}

QCoro::Task<> AuthService::reencryptSafe() {
    if (!m_appLock || !m_appLock->isKeyOpen() || m_userSafe.sn.isEmpty()) co_return;
    auto save = saveSession();
    co_await save;
}

bool AuthService::enterSetupIfPending(bool navigate) {
    setupDeadline.set(m_userSafe.setupdeadline);
    if (m_userSafe.setupdeadline < 1) return false;
    setAfterLoginRoute(std::nullopt);
    markActiveAccount();
    if (navigate) goShell(QStringLiteral("/account_setup"));
    return true;
}

QCoro::Task<> AuthService::finishSetup() {
    setupDeadline.set(0);
    m_userSafe.setupdeadline = 0;
    background(QStringLiteral("setup save"), reencryptSafe());
    onSessionActive();
    goShell(Routes::home);
    co_return;
}

void AuthService::requireSetup() {
    if (!loggedIn.get() || bootState().shellSwitching) return;
    if (GuestRoutes::pathOf(m_ui.currentLocation()) == QLatin1String("/account_setup")) return;
    background(QStringLiteral("teardown"), teardownSession());
    goShell(QStringLiteral("/account_setup"));
}

QCoro::Task<bool> AuthService::refreshMy() {
    QPointer<AuthService> self(this);
    auto* repo = tryFind<UserRepository>();
    if (!loggedIn.get() || !repo) co_return false;
    auto call = repo->my();
    const Result r = co_await call;
    if (!self || r.state() < 1 || !r.value() || !r.value()->is_object()) co_return false;
    m_userSafe.updateMy(*r.value());
    auto save = reencryptSafe();
    co_await save;
    if (!self) co_return false;
    profileChanged();
    co_return true;
}

int AuthService::profileChanged() {
    const int previous = profileRevision.get();
    profileRevision.set(previous + 1);
    return previous;
}

void AuthService::onSessionActive() {
    const QString sn = m_userSafe.sn;
    markActiveAccount();
    runSessionReset(sn);
    if (ShopMediaSession::owner() != sn) {
        ShopMediaSession::onSessionEnd();
        ShopMediaSession::setOwner(sn);
    }
    if (auto* pending = tryFind<AdminPendingService>()) pending->forSession();
    if (auto* gate = tryFind<FeatureGate>()) background(QStringLiteral("feature reload"), gate->reload());
    startImUnit();
    for (const auto& step : SessionHooks::instance().sessionActive()) background(step.label, step.run(sn));
    Q_EMIT sessionActivated(sn);
}

void AuthService::startImUnit() {
    disposeImUnitWorker();
    const auto& factory = SessionHooks::instance().imUnitRunner();
    if (!factory) return;
    SessionHooks::UnitRunner runner = factory();
    m_imUnitApply = runner.apply;
    m_imUnitDispose = runner.dispose;
    if (auto* gate = tryFind<FeatureGate>()) {
        QPointer<AuthService> self(this);
        m_unitWorker = gate->onUnitChange([self](bool on) {
            if (self && self->m_imUnitApply) self->m_imUnitApply(on);
        });
    }
    if (m_imUnitApply) m_imUnitApply(FeatureGate::isOn(QStringLiteral("unit:im")));
}

void AuthService::disposeImUnitWorker() {
    m_unitWorker.reset();
    m_imUnitApply = nullptr;
    if (auto dispose = std::exchange(m_imUnitDispose, nullptr)) dispose();
}

void AuthService::guestMergeAfterLogin(bool wasGuest, const QString& sn) {
    if (!wasGuest || sn.isEmpty()) return;
    if (const auto& merge = SessionHooks::instance().guestMerge()) background(QStringLiteral("guest merge"), merge(sn));
}

void AuthService::openAfterLogin() {
    const std::optional<QString> route = afterLoginRoute();
    setAfterLoginRoute(std::nullopt);
    if (!route || route->isEmpty()) return;
    const QString path = GuestRoutes::pathOf(*route);
    const bool allowed = StartupPlan::autoOpenable(*route) || path == QLatin1String("/home/services") ||
                         path == QLatin1String("/im") || path == QLatin1String("/home/my");
    if (!allowed) return;
    const QString page = *route;
    auto frame = m_ui.afterFrame;
    auto push = m_ui.push;
    frame([frame, push, page] { frame([push, page] { push(page); }); });
}

void AuthService::pushSessionSettled(bool settled) {
    if (const auto& fn = SessionHooks::instance().pushSessionSettled()) fn(settled);
}

void AuthService::runSessionReset(const QString& sn) {
    for (const auto& step : SessionHooks::instance().sessionReset()) {
        try {
            step.run(sn);
        } catch (const std::exception& e) {
            qWarning().noquote() << "session reset" << step.label << "failed:" << e.what();
        }
    }
}

void AuthService::runSessionEnd(const QString& sn) {
    for (const auto& step : SessionHooks::instance().sessionEnd()) {
        try {
            step.run(sn);
        } catch (const std::exception& e) {
            qWarning().noquote() << "session end" << step.label << "failed:" << e.what();
        }
    }
}

void AuthService::background(const QString& label, QCoro::Task<> task) {
    runBackground(label, std::move(task));
}

QCoro::Task<> AuthService::runBackground(QString label, QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        qWarning().noquote() << label << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << label << "failed";
    }
}

// --- saved accounts

QList<AccountBrief> AuthService::accounts() {
    if (!db()) return {};
    return accountsFrom(db()->listUserSafe(), m_userSafe.sn);
}

QCoro::Task<bool> AuthService::switchTo(QString sn) {
    QPointer<AuthService> self(this);
    if (sn.isEmpty() || sn == m_userSafe.sn) co_return true;
    auto read = readSafe(sn);
    const std::optional<Json> row = co_await read;
    if (!self || !row) co_return false;
    std::optional<Json> map;
    try {
        if (!m_appLock) throw AppLockClosed();
        auto dec = m_appLock->decrypt(auth_service_detail::rowText(*row, "encrypted"));
        const QString plain = co_await dec;
        if (!self) co_return false;
        map = parseJson(plain.toUtf8());
        if (!map || !map->is_object()) throw std::runtime_error("saved session is not a map");
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: switch failed:" << e.what();
        co_return false;
    }
    advanceEpoch();
    SnackbarUtil::dismissTag(QString::fromLatin1(kVerifyCodeTag));
    auto down = teardownSession();
    co_await down;
    if (!self) co_return false;
    auto apply = applySafe(std::move(*map));
    co_await apply;
    if (!self) co_return false;
    loggedIn.set(true);
    if (!enterSetupIfPending(false)) onSessionActive();
    co_return true;
}

QCoro::Task<> AuthService::removeAccount(QString sn) {
    QPointer<AuthService> self(this);
    if (sn.isEmpty()) co_return;
    if (sn == m_userSafe.sn && loggedIn.get()) {
        auto out = logout(std::nullopt);
        co_await out;
        if (!self) co_return;
    }
    for (const auto& step : SessionHooks::instance().clearAccount()) {
        auto run = step.run(sn);
        co_await run;
        if (!self) co_return;
    }
    ShopMediaSession::onAccountRemoved(sn);
    // The account's own keys go with it: its signing keys and authenticator entries.
    if (auto* keys = tryFind<SignKeyStore>()) {
        auto rm = keys->removeSn(sn);
        co_await rm;
        if (!self) co_return;
    }
    if (auto* auth = tryFind<AuthenticatorStore>()) {
        auto rm = auth->clearAccount(sn);
        co_await rm;
        if (!self) co_return;
    }
    if (db()) db()->removeUserSafe(sn);
}

QCoro::Task<> AuthService::wipeStep(QString label, std::function<QCoro::Task<>()> action) {
    try {
        auto run = action();
        co_await run;
    } catch (const std::exception& e) {
        qWarning().noquote() << "wipe: " + label << e.what();
    } catch (...) {
        qWarning().noquote() << "wipe: " + label;
    }
}

QCoro::Task<> AuthService::wipeLocalData(bool keepWallets) {
    QPointer<AuthService> self(this);
    runSessionEnd(m_userSafe.sn);
    if (loggedIn.get()) {
        std::function<QCoro::Task<>()> down = [this] { return teardownSession(); };
        auto step = wipeStep(QStringLiteral("teardown"), down);
        co_await step;
        if (!self) co_return;
    }
    QStringList sns;
    if (!m_userSafe.sn.isEmpty()) sns.append(m_userSafe.sn);
    std::function<QCoro::Task<>()> list = [this, &sns]() -> QCoro::Task<> {
        if (!db()) co_return;
        for (const Json& row : db()->listUserSafe()) {
            const QString sn = auth_service_detail::rowText(row, "sn");
            if (!sn.isEmpty() && !sns.contains(sn)) sns.append(sn);
        }
    };
    auto listStep = wipeStep(QStringLiteral("list accounts"), list);
    co_await listStep;
    if (!self) co_return;
    for (const auto& device : SessionHooks::instance().wipeDevice()) {
        std::function<QCoro::Task<>()> run = [&device, sns, keepWallets] { return device.run(sns, keepWallets); };
        auto step = wipeStep(device.label, run);
        co_await step;
        if (!self) co_return;
    }
    for (const QString& sn : std::as_const(sns)) {
        for (const auto& acc : SessionHooks::instance().wipeAccount()) {
            std::function<QCoro::Task<>()> run = [&acc, sn] { return acc.run(sn); };
            auto step = wipeStep(acc.label + QLatin1Char(' ') + sn, run);
            co_await step;
            if (!self) co_return;
        }
    }
    if (m_appLock) {
        auto reset = m_appLock->reset();
        co_await reset;
        if (!self) co_return;
    }
    if (auto* auth = tryFind<AuthenticatorStore>()) {
        auto clear = auth->clear();
        co_await clear;
        if (!self) co_return;
    }
    if (auto* keys = tryFind<SignKeyStore>()) {
        auto clear = keys->clear();
        co_await clear;
        if (!self) co_return;
    }
    if (db()) db()->clearAllUserSafe();
    auto reset = initData(unlocking.get());
    co_await reset;
}

QCoro::Task<> AuthService::deleteAppLock(bool keepWallets) {
    QPointer<AuthService> self(this);
    auto wipe = wipeLocalData(keepWallets);
    co_await wipe;
    if (!self) co_return;
    if (m_ui.replaceOpenUnlock && m_ui.replaceOpenUnlock()) co_return;
    auto gate = startupGate();
    co_await gate;
}

QCoro::Task<> AuthService::deleteAppLockByUser() {
    QPointer<AuthService> self(this);
    QStringList sns;
    if (!m_userSafe.sn.isEmpty()) sns.append(m_userSafe.sn);
    try {
        if (db()) {
            for (const Json& row : db()->listUserSafe()) {
                const QString sn = auth_service_detail::rowText(row, "sn");
                if (!sn.isEmpty() && !sns.contains(sn)) sns.append(sn);
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "auth: listing accounts for the wipe failed:" << e.what();
    }
    auto ask = m_ui.confirmWalletWipe(sns);
    const bool confirmed = co_await ask;
    if (!self || !confirmed) co_return;
    auto del = deleteAppLock(false);
    co_await del;
}

// --- ending a session

QCoro::Task<> AuthService::logout(std::optional<ResponseCode> code) {
    QPointer<AuthService> self(this);
    setAfterLoginRoute(std::nullopt);
    if (m_loggingOut || !loggedIn.get()) co_return;
    m_loggingOut = true;
    const QString sn = m_userSafe.sn;
    runSessionEnd(sn);
    std::exception_ptr error;
    try {
        const bool authFailure = code && response_code::isAuthFailure(*code);
        disposeImUnitWorker();
        for (const auto& stop : SessionHooks::instance().sessionStop()) {
            if (authFailure && stop.skipOnAuthFailure) continue;
            auto run = stop.run(sn);
            co_await run;
            if (!self) co_return;
        }
        if (code && (*code == ResponseCode::reLogin || *code == ResponseCode::expiredToken) && loggedIn.get()) {
            if (auto* http = tryFind<HttpProvider>()) {
                auto post = http->postApi(QStringLiteral("/auth/logout"), std::nullopt, true);
                co_await post;
                if (!self) co_return;
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) m_ui.showFailure(errorText(error));
    const bool keepUnlocking = unlocking.get();
    auto reset = initData(keepUnlocking);
    co_await reset;
    if (!self) co_return;
    if (unlocking.get()) {
        m_loginAfterUnlock = true;
    } else {
        goShell(Routes::guideLogin);
        m_ui.closeDialogs();
    }
    QPointer<AuthService> guard(this);
    m_ui.afterFrame([guard] {
        if (guard) guard->m_loggingOut = false;
    });
}

QCoro::Task<> AuthService::teardownSession() {
    QPointer<AuthService> self(this);
    const QString sn = m_userSafe.sn;
    ShopMediaSession::onSessionEnd();
    runSessionEnd(sn);
    disposeImUnitWorker();
    for (const auto& stop : SessionHooks::instance().sessionStop()) {
        try {
            auto run = stop.run(sn);
            co_await run;
        } catch (const std::exception& e) {
            qWarning().noquote() << "teardown:" << stop.label << e.what();
        }
        if (!self) co_return;
    }
    Q_EMIT sessionEnded();
}

QCoro::Task<> AuthService::initData(bool keepUnlocking) {
    advanceEpoch();
    SnackbarUtil::dismissTag(QString::fromLatin1(kVerifyCodeTag));
    invalidateKex();
    m_userSafe.init();
    setupDeadline.set(0);
    runSessionReset(QString());
    clearActiveAccount();
    if (auto* pending = tryFind<AdminPendingService>()) pending->forSession();
    loggedIn.set(false);
    ShopMediaSession::onSessionEnd();
    if (!keepUnlocking) unlocking.set(false);
    co_return;
}

}  // namespace zk
