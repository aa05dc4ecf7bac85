// The session service: the signed-in state of the whole client, the active
// account's session record, the landing after the splash, the app-lock gate
// that opens a saved session, login completion, the accounts kept on the
// device (switching, removal, wipe) and the end of a session.
#pragma once

#include "core/json.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/rx.h"
#include "services/app_lock/app_lock_service.h"
#include "services/app_lock/unlock_types.h"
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

class AdminPendingSession;
class ScreenUnlockSession;
class SqliteLocalDatabase;

struct AccountBrief {
    QString sn;
    QString name;
    qint64 updatedAt = 0;
    bool active = false;
    bool operator==(const AccountBrief&) const = default;
};

// One entry per sn (the newest row wins, the later of equal times), newest first.
QList<AccountBrief> accountsFrom(const std::vector<Json>& rows, const QString& activeSn);

// What the lock screen is asked to do.
struct UnlockRequestSpec {
    UnlockMode mode = UnlockMode::verify;
    UnlockOperat operation = UnlockOperat::read;
    UnlockType type = UnlockType::gesture;
};

// The service's ways out to the screen; replaceable in tests.
struct AuthUiPorts {
    // Replaces the whole stack by the route (through the feature guard).
    std::function<void(const QString& route)> goShell;
    // Pushes a page on top of the present stack.
    std::function<void(const QString& route)> push;
    std::function<QString()> currentLocation;
    std::function<void()> closeDialogs;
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

// The app lock deferred at start-up and the routes waiting for a login; they
// outlive one session service.
struct AuthRouteState {
    bool lockDeferred = false;
    bool unlockForLogin = false;
    std::optional<QString> unlockForLoginRoute;
    std::optional<QString> pendingDeepLink;
    std::optional<QString> afterLoginRoute;
    QDateTime afterLoginAt;
    // The clock of the after-login route's age.
    std::function<QDateTime()> afterLoginClock = [] { return QDateTime::currentDateTime(); };
};

class AuthService : public QObject, public Lifecycle, public SessionGateway {
    Q_OBJECT
public:
    static constexpr const char* kActiveSnKey = "active_sn";
    static constexpr const char* kVerifyCodeTag = "push_verifycode";
    static constexpr qint64 kAfterLoginMaxAgeMs = 600'000;

    // Where the saved sessions live; none while local storage is not open.
    using DbSource = std::function<SqliteLocalDatabase*()>;
    // db and appLock are not owned and must outlive the service.
    AuthService(SqliteLocalDatabase* db, AppLockService* appLock, QObject* parent = nullptr);
    AuthService(DbSource db, AppLockService* appLock, QObject* parent = nullptr);
    ~AuthService() override;

    static AuthService& to();
    static AuthService* tryTo();
    // The signed-in flag of the registered service; false without one.
    static bool loggedInNow();

    void setUiPorts(AuthUiPorts ports);
    AuthUiPorts& uiPorts() { return m_ui; }
    KeyExchangeClient& kex() { return *m_kex; }
    UserSafeStore& userSafe() { return m_userSafe; }
    const UserSafeStore& userSafe() const { return m_userSafe; }

    Rx<bool> loggedIn{false};
    Rx<bool> unlocking{false};
    Rx<int> profileRevision{0};
    Rx<qint64> setupDeadline{0};

    // What outlives one session service (a registry entry).
    static AuthRouteState& routeState() { return findOrPut<AuthRouteState>(); }
    static std::optional<QString> afterLoginRoute();
    static void setAfterLoginRoute(const std::optional<QString>& route);
    static QString activeSn();
    void markActiveAccount();
    static void clearActiveAccount();

    // The auto-lock: a resume after the lock delay shows the lock screen.
    void attachLifecycle(AppLifecycle* lifecycle);

    // --- start-up and gate
    QCoro::Task<> startup();
    QCoro::Task<> startupGate();
    QCoro::Task<bool> showScreenUnlock(UnlockRequestSpec request);
    QCoro::Task<> restoreSession();
    QCoro::Task<bool> peekActiveSession();
    QCoro::Task<> unlockForLogin(std::optional<QString> route);

    // --- login and session
    QCoro::Task<> login(Json reply);
    QCoro::Task<> saveSession();
    QCoro::Task<> finishSetup();
    QCoro::Task<bool> refreshMy();
    int profileChanged();

    // --- saved accounts
    QList<AccountBrief> accounts();
    QCoro::Task<bool> switchTo(QString sn);
    QCoro::Task<> removeAccount(QString sn);
    QCoro::Task<> wipeLocalData(bool keepWallets);
    QCoro::Task<> deleteAppLock(bool keepWallets = false);
    QCoro::Task<> deleteAppLockByUser();

    // --- ending a session
    QCoro::Task<> teardownSession();
    QCoro::Task<> initData(bool keepUnlocking);
    bool loggingOut() const { return m_loggingOut; }

    // --- SessionGateway
    quint64 sessionEpoch() const override;
    bool isLoggedIn() const override { return loggedIn.get(); }
    QString sn() const override { return m_userSafe.sn; }
    QString accountName() const override { return m_userSafe.name; }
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
    // What the lock screen calls.
    ScreenUnlockSession* unlockSession() const;

Q_SIGNALS:
    void sessionActivated(const QString& sn);
    void sessionEnded();

private:
    QCoro::Task<> applySafe(Json map);
    QCoro::Task<std::optional<Json>> readSafe(QString sn);
    bool enterSetupIfPending(bool navigate);
    void onSessionActive();
    void openAfterLogin();
    void guestMergeAfterLogin(bool wasGuest, const QString& sn);
    QString loggedOutTarget();
    void pushSessionSettled(bool loggedIn);
    void runSessionEnd(const QString& sn);
    void startImUnit();
    void disposeImUnitWorker();
    void runSessionReset(const QString& sn);
    void background(const QString& label, QCoro::Task<> task);
    static QCoro::Task<> runBackground(QString label, QCoro::Task<> task);
    QCoro::Task<> wipeStep(QString label, std::function<QCoro::Task<>()> action);
    void goShell(const QString& route);

    class PendingSession;
    friend class PendingSession;
    class UnlockSession;
    friend class UnlockSession;
    std::unique_ptr<UnlockSession> m_unlockSession;
    std::unique_ptr<PendingSession> m_pendingSession;
    SqliteLocalDatabase* db() const { return m_dbSource ? m_dbSource() : nullptr; }
    DbSource m_dbSource;
    QPointer<AppLockService> m_appLock;
    UserSafeStore m_userSafe;
    KeyExchangeClient* m_kex;
    AuthUiPorts m_ui;
    bool m_loggingOut = false;
    bool m_loginAfterUnlock = false;
    std::unique_ptr<QObject> m_unitWorker;
    std::function<void(bool)> m_imUnitApply;
    std::function<void()> m_imUnitDispose;

};

}  // namespace zk
