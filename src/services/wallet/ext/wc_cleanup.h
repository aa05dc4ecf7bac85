// The clean-up of an account's WalletConnect data at the end of its session:
// one clean-up per account at a time across every runner of the process, a
// mark kept in the key-value box until it succeeded (so a crash makes the next
// activation clean first), and a 10-second limit for whoever waits on it.
#pragma once

#include "core/async_util.h"
#include "core/one_shot_timer.h"
#include "services/wallet/ext/ext_wc_ports.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

namespace zk {

class KvBox;

// Accounts whose WalletConnect data still has to be cleaned.
class WcCleanFlags {
public:
    virtual ~WcCleanFlags() = default;
    virtual bool has(const QString& account) const = 0;
    virtual void set(const QString& account) = 0;
    virtual void clear(const QString& account) = 0;
};

// "wc_clean:<account>" = true in a key-value box.
class BoxWcCleanFlags : public WcCleanFlags {
public:
    explicit BoxWcCleanFlags(std::function<KvBox&()> box);
    bool has(const QString& account) const override;
    void set(const QString& account) override;
    void clear(const QString& account) override;

private:
    std::function<KvBox&()> m_box;
};

class MemoryWcCleanFlags : public WcCleanFlags {
public:
    bool has(const QString& account) const override { return m_set.contains(account); }
    void set(const QString& account) override { m_set.insert(account); }
    void clear(const QString& account) override { m_set.remove(account); }

private:
    QSet<QString> m_set;
};

// One role's way down: end every session of the account, stop its host.
struct WcRoleTeardown {
    std::function<QCoro::Task<>(QString account)> disconnectAll;
    std::function<QCoro::Task<>(QString account)> stop;
};

// Clears one account's WalletConnect state: teardown, then the vault record.
class WcAccountCleaner {
public:
    struct Role {
        QString name;  // "dapp", "wallet"
        std::optional<WcRoleTeardown> teardown;
        ExtWcVault* vault = nullptr;
    };
    WcAccountCleaner(QList<Role> roles, OneShotTimerFactory timers, std::function<void(const QString&)> log = {},
                     qint64 disconnectLimitMs = 3000);
    QCoro::Task<bool> clearAccount(QString account);
    // What the roles use goes with owner: once it is gone the clean-up stops at
    // its next step (false) and touches none of them.
    void setOwner(std::weak_ptr<int> owner) { m_owner = std::move(owner); }

private:
    bool ownerGone() const { return m_owner && m_owner->expired(); }

    std::optional<std::weak_ptr<int>> m_owner;
    QList<Role> m_roles;
    OneShotTimerFactory m_timers;
    std::function<void(const QString&)> m_log;
    qint64 m_limitMs;
};
using WcCleanerFactory = std::function<std::unique_ptr<WcAccountCleaner>()>;

// The process's clean-ups in flight, shared by every runner.
class WcCleanupTable {
public:
    struct Flight;
    std::map<QString, std::shared_ptr<Flight>> inflight;
    bool has(const QString& account) const { return inflight.count(account) > 0; }
};

// A clean-up still running when its runner goes (the app torn down) stops at
// its next step and leaves the account marked for its next activation; the
// table and the flags go with the runner.
class WcCleanupRunner {
public:
    static constexpr qint64 kLimitMs = 10000;
    WcCleanupRunner(WcCleanupTable* table, WcCleanFlags* flags, OneShotTimerFactory timers,
                    std::function<void(const QString&)> log = {});

    // A new clean-up after the one in flight; false after 10 s while it goes on.
    QCoro::Task<bool> run(QString account, WcCleanerFactory cleaner);
    // Waits for a clean-up in flight, then runs one when the account is still marked.
    QCoro::Task<bool> settle(QString account, WcCleanerFactory cleaner);
    QCoro::Task<> waitFor(QString account);
    bool inflight(const QString& account) const { return m_table->has(account); }
    WcCleanFlags* flags() const { return m_flags; }

private:
    QCoro::Task<bool> waitLimited(std::shared_ptr<WcCleanupTable::Flight> flight);
    QCoro::Task<> body(QString account, WcCleanerFactory cleaner, std::shared_ptr<WcCleanupTable::Flight> before,
                       std::shared_ptr<WcCleanupTable::Flight> self);

    WcCleanupTable* m_table;
    WcCleanFlags* m_flags;
    OneShotTimerFactory m_timers;
    std::function<void(const QString&)> m_log;
    Liveness m_alive;  // declared last: expires first when the runner goes
};

}  // namespace zk
