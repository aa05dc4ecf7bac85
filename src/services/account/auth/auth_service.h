// The session service: the signed-in state of the whole client, the active
// account's session record, the app-lock screen it opens, login completion and
// the end of a session. The saved accounts are AccountsService's, the landing
// after the splash is start-up's (AuthLanding).
#pragma once

#include "core/json.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/rx.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/app_lock/unlock_types.h"
#include "services/account/auth/auth_route_state.h"
#include "services/session/key_exchange_client.h"
#include "services/session/user_safe_store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

class AdminPendingService;
class AdminPendingSession;
class AuthRepository;
class BioPromptGuard;
class FeatureGate;
class SessionHooks;
class SqliteLocalDatabase;
class UserRepository;

// What the lock screen is asked to do.
struct UnlockRequestSpec {
    UnlockMode mode = UnlockMode::verify;
    UnlockOperat operation = UnlockOperat::read;
    UnlockType type = UnlockType::gesture;
    // verify: runs once the secret was right, before the screen closes (a
    // settings change confirmed by the secret); it also keeps biometrics out.
    std::function<QCoro::Task<>()> onVerified = {};
};

// The service's ways out to the screen; replaceable in tests.
struct AuthUiPorts {
    // Replaces the whole stack by the route (through the feature guard).
    std::function<void(const QString& route)> goShell;
    // Pushes a page on top of the present stack.
    std::function<void(const QString& route)> push;
    std::function<QString()> currentLocation;
    // Closes every dialog and sheet over the pages but the lock screen, which
    // outlives the session it locks.
    std::function<void()> closeDialogs;
    // Closes every page pushed above the route stack (pickers, editors, the
    // consoles' sections and records), their controllers with them.
    std::function<void()> closePages;
    // Shows the lock screen for one request; completes when it closes.
    std::function<QCoro::Task<bool>(UnlockRequestSpec request)> showUnlock;
    // Replaces the request of an open lock screen by a create request; false when none is open.
    std::function<bool()> replaceOpenUnlock;
    // Whether a lock screen is showing now.
    std::function<bool()> unlockShowing;
    // Asks whether the local wallets of these accounts may be wiped.
    std::function<QCoro::Task<bool>(QStringList sns)> confirmWalletWipe;
    std::function<void(std::function<void()>)> afterFrame;
    std::function<void(const QString& text)> showFailure;
};

// Where the saved sessions live; none while local storage is not open.
using SessionDbSource = std::function<SqliteLocalDatabase*()>;

// What the session is built with. None of the pointers is owned; all must
// outlive the service.
struct AuthServiceDeps {
    SessionDbSource db;
    AppLockService* appLock = nullptr;
    AuthRouteState* routes = nullptr;
    // The steps other areas run at the session's turns; required.
    SessionHooks* hooks = nullptr;
    // The app lock's biometric prompts, whose focus loss never locks the app
    // (none: every absence counts).
    const BioPromptGuard* bioPrompts = nullptr;
};

// Services built after the session, over the transport the session is part
// of; a missing one is skipped (no profile refresh, no logout post, ...).
struct AuthServiceLinks {
    UserRepository* users = nullptr;
    AuthRepository* authRepo = nullptr;
    AdminPendingService* adminPending = nullptr;
    FeatureGate* features = nullptr;
};

class AuthService : public QObject, public Lifecycle, public SessionGateway {
    Q_OBJECT
public:
    static constexpr const char* kActiveSnKey = "active_sn";
    static constexpr const char* kVerifyCodeTag = "push_verifycode";

    using DbSource = SessionDbSource;
    explicit AuthService(AuthServiceDeps deps, QObject* parent = nullptr);
    ~AuthService() override;

    // Hands the services built after the session (the register function, once).
    void attach(AuthServiceLinks links);
    SessionHooks& hooks() const { return *m_hooks; }

    void setUiPorts(AuthUiPorts ports);
    AuthUiPorts& uiPorts() { return m_ui; }
    KeyExchangeClient& kex() { return *m_kex; }
    UserSafeStore& userSafe() { return m_userSafe; }
    const UserSafeStore& userSafe() const { return m_userSafe; }

    const Rx<bool>& loggedIn() const { return m_loggedIn; }
    const Rx<bool>& unlocking() const { return m_unlocking; }
    // Composed tests that stand for a session without signing in.
    void setLoggedInForTests(bool on) { m_loggedIn.set(on); }
    const Rx<int>& profileRevision() const { return m_profileRevision; }
    const Rx<qint64>& setupDeadline() const { return m_setupDeadline; }

    AuthRouteState& routes() const { return *m_routes; }
    AppLockService* appLock() const { return m_appLock; }
    SqliteLocalDatabase* db() const { return m_dbSource ? m_dbSource() : nullptr; }

    static QString activeSn();
    void markActiveAccount();
    static void clearActiveAccount();

    // The auto-lock: a resume after the lock delay shows the lock screen.
    void attachLifecycle(AppLifecycle* lifecycle);

    // Shows the lock screen for one request; a logout while it is open lands
    // on the login page once it closes.
    QCoro::Task<bool> showScreenUnlock(UnlockRequestSpec request);

    // --- saved session records
    // The saved row of sn when it holds a sealed record; none when missing or unreadable.
    QCoro::Task<std::optional<Json>> readSaved(QString sn);
    // The record sealed in a saved row; throws when the app lock cannot open it.
    QCoro::Task<Json> unsealSaved(Json row);
    // Takes a record as the session's, not signed in yet.
    QCoro::Task<> applySafe(Json map);
    // Takes a record and signs it in: true when the session is active, false
    // when it waits for the account setup (opened when navigateSetup).
    QCoro::Task<bool> resume(Json map, bool navigateSetup);
    // Ends the running session and signs another saved record in.
    QCoro::Task<> switchSession(Json map);
    // Tells push whether the app holds a session it may register.
    void pushSessionSettled(bool loggedIn);

    // --- login and session
    QCoro::Task<> login(Json reply);
    QCoro::Task<> saveSession();
    QCoro::Task<> finishSetup();
    QCoro::Task<bool> refreshMy();
    // A local edit of the held profile: call it as soon as the fields change, before the save, so
    // that a read of the account already on its way does not put the old values back.
    int profileChanged();

    // --- ending a session
    QCoro::Task<> teardownSession();
    // logout's steps that may fail: the session's stops and the server's sign-out.
    QCoro::Task<> stopSession(QString sn, std::optional<ResponseCode> code);
    QCoro::Task<> initData(bool keepUnlocking);
    // Closes the session's layers and caches (synchronous end steps).
    void runSessionEnd(const QString& sn);
    bool loggingOut() const override { return m_loggingOut; }

    // --- SessionGateway
    quint64 sessionEpoch() const override;
    bool isLoggedIn() const override { return m_loggedIn.get(); }
    QString sn() const override { return m_userSafe.sn; }
    QString accountName() const override { return m_userSafe.name; }
    QList<int> staffRoles() const override { return m_userSafe.roles; }
    bool staffRolesKnown() const override { return m_tierKnown; }
    QString token() const override { return m_userSafe.token; }
    QByteArray sessionKey() const override { return m_userSafe.shareSecret(); }
    int cryptoAlgoId() const override { return m_userSafe.cryptoAlgoId; }
    void wipeSession() override;
    void setToken(const QString& token) override { m_userSafe.token = token; }
    QCoro::Task<KexOutcome> keyExchange() override;
    QCoro::Task<> logout(std::optional<ResponseCode> code) override;
    QCoro::Task<> reencryptSafe() override;
    void requireSetup() override;

    void advanceEpoch();
    void invalidateKex();

    // The view of this session that the staff pending counts read.
    AdminPendingSession* adminPendingSession() const;

Q_SIGNALS:
    void sessionActivated(const QString& sn);
    void sessionEnded();

private:
    Rx<bool> m_loggedIn{false};
    Rx<bool> m_unlocking{false};
    Rx<int> m_profileRevision{0};
    int m_profileEdits = 0;
    Rx<qint64> m_setupDeadline{0};
    bool enterSetupIfPending(bool navigate);
    void onSessionActive();
    void openAfterLogin();
    void guestMergeAfterLogin(bool wasGuest, const QString& sn);
    void startImUnit();
    void disposeImUnitWorker();
    void runSessionReset(const QString& sn);
    void background(const QString& label, QCoro::Task<> task);
    static QCoro::Task<> runBackground(QString label, QCoro::Task<> task);
    void goShell(const QString& route);

    class PendingSession;
    friend class PendingSession;
    std::unique_ptr<PendingSession> m_pendingSession;
    DbSource m_dbSource;
    SessionHooks* m_hooks;
    const BioPromptGuard* m_bioPrompts;
    UserRepository* m_users = nullptr;
    AuthRepository* m_authRepo = nullptr;
    QPointer<AdminPendingService> m_adminPending;
    QPointer<FeatureGate> m_features;
    AuthRouteState* m_routes;
    QPointer<AppLockService> m_appLock;
    UserSafeStore m_userSafe;
    KeyExchangeClient* m_kex;
    AuthUiPorts m_ui;
    bool m_loggingOut = false;
    // The roles and tier came from the server (a sign-in reply or "/user/my"),
    // not from the device's record, which does not keep them.
    bool m_tierKnown = true;
    bool m_loginAfterUnlock = false;
    std::unique_ptr<QObject> m_unitWorker;
    std::function<void(bool)> m_imUnitApply;
    std::function<void()> m_imUnitDispose;
};

}  // namespace zk
