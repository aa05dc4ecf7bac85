// Where the services of other areas plug into the session's life: what runs
// when a session becomes active, what stops when it ends, what an account's
// removal and the local data wipe clear. Each area adds its steps at start-up;
// the session service runs them in the order they were added. The composition
// root owns the one SessionHooks (AppExtensions) and hands it by reference to
// the session service and to every register function that adds steps.
#pragma once

#include "core/extension_point.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace zk {

// The IM engine's unit runner: made when a session becomes active, told
// whether the "unit:im" unit is on (at once and at every switch), disposed
// when the session ends.
struct ImUnitRunner {
    std::function<void(bool on)> apply;
    std::function<void()> dispose;
};

// The session's single parts that one other area fills.
struct SessionPoints : ExtensionBag {
    SessionPoints() : ExtensionBag(QStringLiteral("session")) {}

    // The IM engine's unit runner factory.
    Ext<ImUnitRunner()> imUnitRunner{this, "imUnitRunner"};
    // Merges what a guest collected (the shop's guest data) into the account just signed in.
    Ext<QCoro::Task<>(QString sn)> guestMerge{this, "guestMerge"};
    // Whether the app already holds push and may register it; runs after start-up decides.
    Ext<void(bool loggedIn)> pushSessionSettled{this, "pushSessionSettled"};
    // Drops the shop's in-memory media state (signed URLs, media keys, image caches).
    Ext<void()> shopMediaClear{this, "shopMediaClear"};
    // Forgets the stored shop media key of an account gone from the device.
    Ext<void(const QString& sn)> shopMediaForget{this, "shopMediaForget"};
};

// The shop media state belongs to one account at a time: whose it is, and
// dropping it through the shop's parts when the account changes or goes.
class ShopMediaSession {
public:
    explicit ShopMediaSession(const SessionPoints& points) : m_points(points) {}

    QString owner() const { return m_owner; }
    void setOwner(const QString& sn) { m_owner = sn; }
    // Drops the in-memory shop media state of the owner; the owner becomes none.
    void onSessionEnd();
    // The account is gone from the device: its stored shop media key goes too.
    void onAccountRemoved(const QString& sn);

private:
    const SessionPoints& m_points;
    QString m_owner;
};

class SessionHooks {
public:
    using AccountStep = std::function<QCoro::Task<>(QString sn)>;
    using SyncStep = std::function<void(QString sn)>;
    using DeviceWipeStep = std::function<QCoro::Task<>(QStringList sns, bool keepWallets)>;

    template <typename F>
    struct Labelled {
        QString label;
        F run;
    };

    SessionHooks() = default;
    SessionHooks(const SessionHooks&) = delete;
    SessionHooks& operator=(const SessionHooks&) = delete;

    // Started in the background when a session becomes active; failures are logged with the label.
    void addSessionActive(QString label, AccountStep step);
    // Synchronous per-session resets, run when a session becomes active and when session data is reset.
    void addSessionReset(QString label, SyncStep step);
    // Synchronous closing of the session's layers (web host, floating chat) and caches at its end.
    void addSessionEnd(QString label, SyncStep step);
    // Synchronous steps when a login starts a new session (not when a saved one
    // is restored): what the device kept of an earlier session (a minimised
    // chat) must not reach the account signing in.
    void addNewLogin(QString label, SyncStep step);
    // Awaited at logout and teardown while the ending session still holds (push unregister, IM stop).
    // skipOnAuthFailure: not run when the server already refused the session.
    void addSessionStop(QString label, AccountStep step, bool skipOnAuthFailure = false);
    // Synchronous steps at the end of a sign-out, also when its server calls
    // failed (not at a switch): what the device keeps of an account only while
    // it is signed in.
    void addSignOut(QString label, SyncStep step);
    // Steps of removing one account's local data; a failure ends the removal.
    void addClearAccount(QString label, AccountStep step);
    // Steps of the local data wipe per account; failures are logged and the wipe goes on.
    void addWipeAccount(QString label, AccountStep step);
    // Whole-device steps of the wipe (wallets unless kept, caches); failures are logged.
    void addWipeDevice(QString label, DeviceWipeStep step);
    using UnitRunner = ImUnitRunner;
    // The single parts (unit runner, guest merge, push settling, shop media).
    SessionPoints& points() { return m_points; }
    const SessionPoints& points() const { return m_points; }
    ShopMediaSession& shopMedia() { return m_shopMedia; }
    void setImUnitRunner(std::function<UnitRunner()> factory) { m_points.imUnitRunner = std::move(factory); }
    const std::function<UnitRunner()>& imUnitRunner() const { return m_points.imUnitRunner.function(); }
    void setGuestMerge(AccountStep step) { m_points.guestMerge = std::move(step); }
    const AccountStep& guestMerge() const { return m_points.guestMerge.function(); }

    const std::vector<Labelled<AccountStep>>& sessionActive() const { return m_active; }
    const std::vector<Labelled<SyncStep>>& sessionReset() const { return m_reset; }
    const std::vector<Labelled<SyncStep>>& sessionEnd() const { return m_end; }
    const std::vector<Labelled<SyncStep>>& newLogin() const { return m_newLogin; }
    struct Stop {
        QString label;
        AccountStep run;
        bool skipOnAuthFailure = false;
    };
    const std::vector<Stop>& sessionStop() const { return m_stop; }
    const std::vector<Labelled<SyncStep>>& signOut() const { return m_signOut; }
    const std::vector<Labelled<AccountStep>>& clearAccount() const { return m_clear; }
    const std::vector<Labelled<AccountStep>>& wipeAccount() const { return m_wipeAccount; }
    const std::vector<Labelled<DeviceWipeStep>>& wipeDevice() const { return m_wipeDevice; }
    const std::function<void(bool)>& pushSessionSettled() const { return m_points.pushSessionSettled.function(); }

private:
    SessionPoints m_points;
    ShopMediaSession m_shopMedia{m_points};
    std::vector<Labelled<AccountStep>> m_active;
    std::vector<Labelled<SyncStep>> m_reset;
    std::vector<Labelled<SyncStep>> m_end;
    std::vector<Labelled<SyncStep>> m_newLogin;
    std::vector<Stop> m_stop;
    std::vector<Labelled<SyncStep>> m_signOut;
    std::vector<Labelled<AccountStep>> m_clear;
    std::vector<Labelled<AccountStep>> m_wipeAccount;
    std::vector<Labelled<DeviceWipeStep>> m_wipeDevice;
};

}  // namespace zk
