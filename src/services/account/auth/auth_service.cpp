/*
 * Carries one account's session from a login reply or a saved record to its end. login and resume
 * both fill m_userSafe, set m_loggedIn and then either stop at the account setup or go on to
 * onSessionActive, which starts the per-account work. Endings run the hooks' end and stop steps;
 * logout then empties the record through initData, while switchSession puts another record in its
 * place. Coroutines here hold a QPointer to the service and test it after a co_await, because the
 * service may be destroyed while they are suspended. The hook steps get the sn as an argument, so
 * they don't depend on the record still holding it.
 */
#include "services/account/auth/auth_service.h"
#include "core/caught.h"
#include "core/ready_task.h"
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
#include "core/net/response_code.h"
#include "core/router/router.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "platform/db/sqlite_local_database.h"
#include "repositories/account/auth/auth_repository.h"
#include "repositories/account/user/user_repository.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/account/auth/session_hooks.h"

#include <QDebug>
#include <QSet>

namespace zk {

namespace auth_service_detail {

// A missing key and a JSON null both give an empty string, so callers need only one isEmpty check;
// other values go through jsonText.
QString rowText(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    return jsonText(*it);
}

// The setup deadline of a login reply: an integer or its text, below 1 is none.
qint64 setupOf(const Json& reply) {
    // The number 1700 and the text " 1700 " both give 1700, while -5, "0" and "abc" give 0.
    // enterSetupIfPending uses the same limit of 1 to decide that a setup is pending.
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

// The root router's moves; the window phase makes the router, so before it
// a push goes nowhere.
AuthUiPorts defaultPorts() {
    // showUnlock is left unset on purpose of the caller's check: showScreenUnlock throws when no
    // port was given for it.
    AuthUiPorts p;
    p.goShell = [](const QString& route) { zk::goShell(route); };
    p.push = [](const QString& route) {
        if (Router* r = routeNotifier()) r->open(route);
    };
    p.currentLocation = [] {
        Router* r = routeNotifier();
        return r ? r->currentLocation() : QString();
    };
    p.closeDialogs = [] {};
    p.closePages = [] {};
    p.afterFrame = [](std::function<void()> fn) { BaseController::afterFrame(std::move(fn)); };
    p.showFailure = [](const QString& text) { SnackbarUtil::say(text); };
    p.confirmWalletWipe = [](QStringList) -> QCoro::Task<bool> { co_return true; };
    p.replaceOpenUnlock = [] { return false; };
    p.unlockShowing = [] { return false; };
    return p;
}

}  // namespace auth_service_detail

// A live view rather than a copy: each call reads the service's present record, so it needs no
// update when the account changes. The sn is empty while nobody is signed in, even if a record has
// already been applied.
class AuthService::PendingSession : public AdminPendingSession {
public:
    explicit PendingSession(const AuthService* auth) : m_auth(auth) {}
    QString activeSn() const override { return m_auth->loggedIn().get() ? m_auth->m_userSafe.sn : QString(); }
    QList<int> roles() const override { return m_auth->m_userSafe.roles; }

private:
    const AuthService* m_auth;
};

AdminPendingSession* AuthService::adminPendingSession() const { return m_pendingSession.get(); }

// The hooks are dereferenced without a check from here on, so a service without them is refused at
// construction. m_kex works on m_userSafe directly and is owned through its Qt parent.
AuthService::AuthService(AuthServiceDeps deps, QObject* parent)
    : QObject(parent),
      m_pendingSession(std::make_unique<PendingSession>(this)),
      m_dbSource(std::move(deps.db)),
      m_hooks(deps.hooks),
      m_bioPrompts(deps.bioPrompts),
      m_routes(deps.routes),
      m_appLock(deps.appLock),
      m_kex(new KeyExchangeClient(&m_userSafe, this)),
      m_ui(auth_service_detail::defaultPorts()) {
    if (!m_hooks) throw std::logic_error("the session service needs its hooks");
}

AuthService::~AuthService() = default;

// A null link leaves the earlier pointer in place, so a later call can add one service without
// dropping the others.
void AuthService::attach(AuthServiceLinks links) {
    if (links.users) m_users = links.users;
    if (links.authRepo) m_authRepo = links.authRepo;
    if (links.adminPending) m_adminPending = links.adminPending;
    if (links.features) m_features = links.features;
}

// Empty ports are filled from the defaults, so a test may replace only those it needs. showUnlock
// and unlockShowing are not filled: the first makes showScreenUnlock throw when empty, the second
// is tested before it is called.
void AuthService::setUiPorts(AuthUiPorts ports) {
    AuthUiPorts d = auth_service_detail::defaultPorts();
    if (!ports.goShell) ports.goShell = d.goShell;
    if (!ports.push) ports.push = d.push;
    if (!ports.currentLocation) ports.currentLocation = d.currentLocation;
    if (!ports.closeDialogs) ports.closeDialogs = d.closeDialogs;
    if (!ports.closePages) ports.closePages = d.closePages;
    if (!ports.afterFrame) ports.afterFrame = d.afterFrame;
    if (!ports.showFailure) ports.showFailure = d.showFailure;
    if (!ports.confirmWalletWipe) ports.confirmWalletWipe = d.confirmWalletWipe;
    if (!ports.replaceOpenUnlock) ports.replaceOpenUnlock = d.replaceOpenUnlock;
    m_ui = std::move(ports);
}

// --- process-wide state

QString AuthService::activeSn() { return KvBox::defaultBox().text(QString::fromLatin1(kActiveSnKey)); }

// With an empty sn the stored marker stays as it was; only clearActiveAccount removes it.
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

// Drops just the shared secret and the token. The sn, the name and the signed-in flag stay, so the
// account is still known while new keys are negotiated.
void AuthService::wipeSession() {
    m_userSafe.setShareSecret({});
    m_userSafe.token.clear();
}

void AuthService::attachLifecycle(AppLifecycle* lifecycle) {
    QPointer<AuthService> self(this);
    // The focus the app's own biometric prompt takes away never locks the app.
    const BioPromptGuard* prompts = m_bioPrompts;
    lifecycle->hooks().biometricExcuses = [prompts](const QDateTime& inactiveAt, const QDateTime& now) {
        return prompts && prompts->excuses(inactiveAt, now);
    };
    // No value means there is no service or app lock to ask. A lock deferred by a guest start
    // counts only while the key is closed: once the key is open, a lockDeferred flag still set is
    // ignored.
    lifecycle->hooks().lockState = [self]() -> std::optional<AppLifecycle::LockState> {
        if (!self || !self->m_appLock) return std::nullopt;
        const bool shown = self->m_unlocking.get() || (self->m_ui.unlockShowing && self->m_ui.unlockShowing());
        const bool deferred = self->m_routes->lockDeferred && !self->m_appLock->isKeyOpen();
        return self->m_appLock->lifecycleLockState(shown, deferred);
    };
    lifecycle->hooks().showScreenUnlock = [self](AppLifecycle::UnlockKind) {
        if (!self || !self->m_appLock) return;
        // The lock is closed before the screen is asked for. The coroutine then runs through
        // background, so a missing lock screen ends as a logged warning instead of an exception
        // inside the lifecycle hook.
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

// --- lock screen

QCoro::Task<bool> AuthService::showScreenUnlock(UnlockRequestSpec request) {
    QPointer<AuthService> self(this);
    m_unlocking.set(true);
    // caught keeps a failure, the missing port included, as a value until the flags below are put
    // back. Thrown straight away, it would leave m_unlocking true, and lockState and logout would
    // go on treating the screen as open.
    auto showing = caught([&] {
        if (!m_ui.showUnlock) throw std::logic_error("no lock screen");
        return m_ui.showUnlock(request);
    });
    const Caught<bool> shown = co_await std::move(showing);
    if (self) {
        m_unlocking.set(false);
        // logout sets this flag instead of navigating while the lock screen is open. The login
        // page is opened now unless an account has signed in meanwhile or the page is already
        // showing.
        if (m_loginAfterUnlock) {
            m_loginAfterUnlock = false;
            if (!m_loggedIn.get() && GuestRoutes::pathOf(m_ui.currentLocation()) != Routes::guideLogin)
                goShell(Routes::guideLogin);
            // What opened under the lock screen since the sign-out goes with it.
            m_ui.closeDialogs();
        }
    }
    shown.rethrow();
    const bool result = *shown.value;
    co_return result;
}

// An empty sn, a closed database, a failed read, a missing row and a row without sealed text all
// give none; only the failed read is logged.
QCoro::Task<std::optional<Json>> AuthService::readSaved(QString sn) {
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

// Throws when there is no app lock or when the opened text isn't a JSON object, so a caller never
// gets a partial record. A failure of decrypt passes through as well.
QCoro::Task<Json> AuthService::unsealSaved(Json row) {
    if (!m_appLock) throw AppLockClosed();
    auto dec = m_appLock->decrypt(auth_service_detail::rowText(row, "encrypted"));
    const QString plain = co_await dec;
    std::optional<Json> map = parseJson(plain.toUtf8());
    if (!map || !map->is_object()) throw std::runtime_error("saved session is not a map");
    co_return std::move(*map);
}

// The old key exchange is dropped before the record changes, so that it can't be taken for the new
// account's. Roles count as unknown until refreshMy or a login reply brings them.
QCoro::Task<> AuthService::applySafe(Json map) {
    invalidateKex();
    m_tierKnown = false;
    auto update = m_userSafe.update(std::move(map));
    co_await update;
}

// The signed-in flag is set before the setup check, so an account waiting for its setup is already
// signed in, but none of the onSessionActive work has started. False also comes back when the
// service was destroyed during the await.
QCoro::Task<bool> AuthService::resume(Json map, bool navigateSetup) {
    QPointer<AuthService> self(this);
    auto apply = applySafe(std::move(map));
    co_await apply;
    if (!self) co_return false;
    m_loggedIn.set(true);
    if (enterSetupIfPending(navigateSetup)) co_return false;
    onSessionActive();
    co_return true;
}

// The running session is torn down while m_userSafe still holds its sn, because teardownSession
// reads it from there; resume overwrites the record afterwards. A pending setup is recorded but
// its page isn't opened from here.
QCoro::Task<> AuthService::switchSession(Json map) {
    QPointer<AuthService> self(this);
    advanceEpoch();
    SnackbarUtil::dismissTag(QString::fromLatin1(kVerifyCodeTag));
    auto down = teardownSession();
    co_await down;
    if (!self) co_return;
    auto run = resume(std::move(map), false);
    co_await run;
}

// --- login and session

QCoro::Task<> AuthService::login(Json reply) {
    QPointer<AuthService> self(this);
    if (!reply.is_object()) reply = Json::object();
    // Only a reply that carries a session signs in: a token is what every later
    // request sends, so a reply without one changes nothing.
    const QString newToken = reply.contains("token") ? auth_service_detail::rowText(reply, "token") : QString();
    if (newToken.isEmpty()) throw std::runtime_error("login reply carries no session");
    // Read before anything changes: the flag is true for both cases further down, and only a
    // sign-in from the guest state may start the guest merge.
    const bool wasGuest = !m_loggedIn.get();
    if (m_loggedIn.get()) {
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
    // A reply without an sn keeps the one already in the record.
    if (!replySn.isEmpty()) m_userSafe.sn = replySn;
    m_userSafe.applyLoginTier(reply);
    m_tierKnown = true;
    m_userSafe.setupdeadline = deadline;
    // The record is sealed and stored before the new-login steps and the signed-in flag. If saving
    // throws, login ends here and neither the steps nor the move to the home page happens.
    auto save = saveSession();
    co_await save;
    if (!self) co_return;
    const QString sn = m_userSafe.sn;
    // A step that throws is logged and the next one still runs, so one area can't keep the user
    // from signing in.
    for (const auto& step : m_hooks->newLogin()) {
        try {
            step.run(sn);
        } catch (const std::exception& e) {
            qWarning().noquote() << "new login" << step.label << "failed:" << e.what();
        }
    }
    m_loggedIn.set(true);
    GuestState::clearLast();
    m_routes->lockDeferred = false;
    m_routes->sessionRefused = false;
    if (!enterSetupIfPending(true)) {
        onSessionActive();
        // The home shell goes first because it replaces the whole stack; openAfterLogin then
        // pushes its page on top of it.
        goShell(Routes::home);
        // The merge starts first, so a page the sign-in opens (the checkout
        // a guest came from) finds it running and waits for what it brings.
        guestMergeAfterLogin(wasGuest, sn);
        openAfterLogin();
    }
}

// Throws without a database or an app lock. The sn, the name and the map are taken before the
// await, so a record that changes during the sealing can't end up stored under another account's
// sn.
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

// Does nothing while the key is closed or the record has no sn, so callers may use it after any
// change without checking first; the change then lives in memory only.
QCoro::Task<> AuthService::reencryptSafe() {
    if (!m_appLock || !m_appLock->isKeyOpen() || m_userSafe.sn.isEmpty()) co_return;
    auto save = saveSession();
    co_await save;
}

// A deadline of 1 or more means the setup is pending. The waiting route is then dropped and the
// account marked active, since onSessionActive, which would mark it, is put off until finishSetup.
bool AuthService::enterSetupIfPending(bool navigate) {
    m_setupDeadline.set(m_userSafe.setupdeadline);
    if (m_userSafe.setupdeadline < 1) return false;
    m_routes->setAfterLoginRoute(std::nullopt);
    markActiveAccount();
    if (navigate) goShell(routePath(RouteId::accountSetup));
    return true;
}

// The deadline is cleared before the save so that the record sealed is the finished one. The save
// runs in the background: a failure is logged and doesn't hold the user on the setup page.
QCoro::Task<> AuthService::finishSetup() {
    m_setupDeadline.set(0);
    m_userSafe.setupdeadline = 0;
    background(QStringLiteral("setup save"), reencryptSafe());
    onSessionActive();
    goShell(Routes::home);
    co_return;
}

// Skipped during a shell switch or when the setup page is already open, so repeated calls don't
// tear the session down again. The user stays signed in: teardownSession leaves the record and the
// flag alone.
void AuthService::requireSetup() {
    if (!m_loggedIn.get() || bootState().shellSwitching) return;
    if (routeIdOf(m_ui.currentLocation()) == RouteId::accountSetup) return;
    background(QStringLiteral("teardown"), teardownSession());
    goShell(routePath(RouteId::accountSetup));
}

QCoro::Task<bool> AuthService::refreshMy() {
    QPointer<AuthService> self(this);
    UserRepository* repo = m_users;
    if (!m_loggedIn.get() || !repo) co_return false;
    // An edit saved while the read was on its way is newer than the reply: read again (the server
    // has the edit by then) rather than put the old name back.
    Reply<AccountRecord> r;
    // Suppose m_profileEdits is 4 when a read starts and profileChanged makes it 5 before the
    // reply: the reply is dropped and the next read compares with 5. If edits overlap all three
    // reads, the method returns false and the record keeps the local values.
    for (int tries = 0; tries < 3; ++tries) {
        const int edits = m_profileEdits;
        auto call = repo->my();
        r = co_await call;
        if (!self || !r.ok()) co_return false;
        if (m_profileEdits == edits) break;
        if (tries == 2) co_return false;
    }
    m_userSafe.updateMy(*r.value);
    m_tierKnown = true;
    // Comes after m_tierKnown is set and the roles are updated, since a staff route held for
    // unknown roles can only be decided from these.
    recheckHeldStaffRoute();
    auto save = reencryptSafe();
    co_await save;
    if (!self) co_return false;
    m_profileRevision.set(m_profileRevision.get() + 1);
    co_return true;
}

// Two counters are needed: refreshMy raises the revision too, so the revision alone couldn't tell
// a local edit from a finished read. The return value is the revision before this edit.
int AuthService::profileChanged() {
    ++m_profileEdits;
    const int previous = m_profileRevision.get();
    m_profileRevision.set(previous + 1);
    return previous;
}

// Shared by resume, login and finishSetup. The account is marked and the caches reset for its sn
// before any background work starts, so that work doesn't meet the previous account's state.
void AuthService::onSessionActive() {
    const QString sn = m_userSafe.sn;
    markActiveAccount();
    runSessionReset(sn);
    ShopMediaSession& shop = m_hooks->shopMedia();
    // Activating the same owner again keeps its shop session; another owner first has the old one
    // ended.
    if (shop.owner() != sn) {
        shop.onSessionEnd();
        shop.setOwner(sn);
    }
    if (m_adminPending) m_adminPending->forSession();
    if (m_features) background(QStringLiteral("feature reload"), m_features->reload());
    startImUnit();
    for (const auto& step : m_hooks->sessionActive()) background(step.label, step.run(sn));
    // A restored record holds no roles: the staff guard holds its routes until the account is read.
    if (!m_tierKnown) background(QStringLiteral("account refresh"), mapTask(refreshMy(), [](bool) {}));
    Q_EMIT sessionActivated(sn);
}

// The earlier runner is disposed first, so activating a session twice never leaves two running.
// Without a factory the unit just stays off.
void AuthService::startImUnit() {
    disposeImUnitWorker();
    const auto& factory = m_hooks->imUnitRunner();
    if (!factory) return;
    SessionHooks::UnitRunner runner = factory();
    m_imUnitApply = runner.apply;
    m_imUnitDispose = runner.dispose;
    if (FeatureGate* gate = m_features) {
        QPointer<AuthService> self(this);
        m_unitWorker = gate->onUnitChange([self](bool on) {
            if (self && self->m_imUnitApply) self->m_imUnitApply(on);
        });
    }
    // The gate's callback reports later changes; this call gives the new runner the state that
    // holds now.
    if (m_imUnitApply) m_imUnitApply(FeatureGate::isOn(QStringLiteral("unit:im")));
}

// The gate subscription goes before the callbacks it would call. The exchange empties
// m_imUnitDispose before running it, so a second or nested call finds nothing to dispose.
void AuthService::disposeImUnitWorker() {
    m_unitWorker.reset();
    m_imUnitApply = nullptr;
    if (auto dispose = std::exchange(m_imUnitDispose, nullptr)) dispose();
}

// Signing in over a running account merges nothing, and neither does an empty sn.
void AuthService::guestMergeAfterLogin(bool wasGuest, const QString& sn) {
    if (!wasGuest || sn.isEmpty()) return;
    if (const auto& merge = m_hooks->guestMerge()) background(QStringLiteral("guest merge"), merge(sn));
}

// The route is cleared as soon as it is read, whether or not it may be opened, so it can't come up
// again at a later login. Apart from what StartupPlan accepts, only the three listed home tabs
// pass.
void AuthService::openAfterLogin() {
    const std::optional<QString> route = m_routes->afterLoginRoute();
    m_routes->setAfterLoginRoute(std::nullopt);
    if (!route || route->isEmpty()) return;
    const QString path = GuestRoutes::pathOf(*route);
    const bool allowed = StartupPlan::autoOpenable(*route) || path == routePath(RouteId::homeServices) ||
                         path == routePath(RouteId::im) || path == routePath(RouteId::homeMy);
    if (!allowed) return;
    const QString page = *route;
    auto frame = m_ui.afterFrame;
    auto push = m_ui.push;
    // Two frames are waited, one inside the other, to let the home shell replace the stack before
    // the page is pushed. The ports are captured by copy, so the callback doesn't touch the
    // service.
    frame([frame, push, page] { frame([push, page] { push(page); }); });
}

void AuthService::pushSessionSettled(bool settled) {
    if (const auto& fn = m_hooks->pushSessionSettled()) fn(settled);
}

// Runs with the new sn at activation and with an empty one from initData. Each step's exception is
// logged on its own, so the remaining caches are still reset.
void AuthService::runSessionReset(const QString& sn) {
    for (const auto& step : m_hooks->sessionReset()) {
        try {
            step.run(sn);
        } catch (const std::exception& e) {
            qWarning().noquote() << "session reset" << step.label << "failed:" << e.what();
        }
    }
}

void AuthService::runSessionEnd(const QString& sn) {
    // What the ending account had open above the route stack goes with it:
    // a console's record or a sheet over it, left over the login page or over
    // the next account. An open lock screen stays: it outlives the account.
    m_ui.closeDialogs();
    m_ui.closePages();
    for (const auto& step : m_hooks->sessionEnd()) {
        try {
            step.run(sn);
        } catch (const std::exception& e) {
            qWarning().noquote() << "session end" << step.label << "failed:" << e.what();
        }
    }
}

// The returned task is dropped: a QCoro coroutine starts at once and runs on without its Task
// object. Nobody can await the result, which is why runBackground catches everything; being
// static, it needs no living service.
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

// --- ending a session

QCoro::Task<> AuthService::logout(std::optional<ResponseCode> code) {
    QPointer<AuthService> self(this);
    m_routes->setAfterLoginRoute(std::nullopt);
    // Several requests may report the same dead session; the first starts the logout and the
    // others return here. The waiting route is cleared even then.
    if (m_loggingOut || !m_loggedIn.get()) co_return;
    m_loggingOut = true;
    // A session the server refused ends without the user asking: the sign-in page says why.
    m_routes->sessionRefused = code && response_code::isAuthFailure(*code);
    const QString sn = m_userSafe.sn;
    runSessionEnd(sn);
    // A failed stop is kept and shown further down, so the local sign-out is completed even when
    // the server can't be reached.
    auto stopping = caught([&] { return stopSession(sn, code); });
    const Caught<void> stopped = co_await stopping;
    if (!self) co_return;
    for (const auto& step : m_hooks->signOut()) {
        try {
            step.run(sn);
        } catch (const std::exception& e) {
            qWarning().noquote() << "sign-out" << step.label << "failed:" << e.what();
        }
    }
    if (stopped.error) m_ui.showFailure(errorText(stopped.error));
    // With the lock screen open, initData leaves m_unlocking set. The test below then hands the
    // move to the login page to showScreenUnlock, which makes it when the screen closes.
    const bool keepUnlocking = m_unlocking.get();
    auto reset = initData(keepUnlocking);
    co_await reset;
    if (!self) co_return;
    if (m_unlocking.get()) {
        m_loginAfterUnlock = true;
    } else {
        goShell(Routes::guideLogin);
    }
    // Also what opened while the session stopped; the lock screen stays.
    m_ui.closeDialogs();
    QPointer<AuthService> guard(this);
    // The flag is held one more frame, so a logout called while the page changes still returns at
    // the check above.
    m_ui.afterFrame([guard] {
        if (guard) guard->m_loggingOut = false;
    });
}

QCoro::Task<> AuthService::stopSession(QString sn, std::optional<ResponseCode> code) {
    QPointer<AuthService> self(this);
    const bool authFailure = code && response_code::isAuthFailure(*code);
    disposeImUnitWorker();
    for (const auto& stop : m_hooks->sessionStop()) {
        // After an authentication failure the stops marked for it are left out. Unlike
        // teardownSession, a stop that throws ends this method and its error reaches logout.
        if (authFailure && stop.skipOnAuthFailure) continue;
        auto run = stop.run(sn);
        co_await run;
        if (!self) co_return;
    }
    // Only these two codes post a logout from here. It happens while the record is still held,
    // since logout calls initData after this method.
    if (code && (*code == ResponseCode::reLogin || *code == ResponseCode::expiredToken) && m_loggedIn.get()) {
        // Built after the transport, which is built with this session.
        if (AuthRepository* repo = m_authRepo) {
            auto post = repo->logout(true);
            co_await post;
        }
    }
}

// Ends the account's work but keeps the record, the token and the signed-in flag, for callers that
// go on with a session. All stops run, one failure not hindering the next, and sessionEnded
// follows the last.
QCoro::Task<> AuthService::teardownSession() {
    QPointer<AuthService> self(this);
    const QString sn = m_userSafe.sn;
    m_hooks->shopMedia().onSessionEnd();
    runSessionEnd(sn);
    disposeImUnitWorker();
    for (const auto& stop : m_hooks->sessionStop()) {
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

// The record is emptied before m_loggedIn turns false, so whoever reacts to the flag no longer
// finds the old account. Removing the active marker keeps activeSn from naming an account that
// signed out.
QCoro::Task<> AuthService::initData(bool keepUnlocking) {
    advanceEpoch();
    SnackbarUtil::dismissTag(QString::fromLatin1(kVerifyCodeTag));
    invalidateKex();
    m_userSafe.init();
    m_setupDeadline.set(0);
    runSessionReset(QString());
    clearActiveAccount();
    if (m_adminPending) m_adminPending->forSession();
    m_loggedIn.set(false);
    m_hooks->shopMedia().onSessionEnd();
    if (!keepUnlocking) m_unlocking.set(false);
    co_return;
}

}  // namespace zk
