// Removing an account's local wallet data from the device (its vault entry,
// its wallet state, its external-wallet pending file, the wallets staged for
// it before login) when the account is removed or the device wiped, and the
// two checks the confirmations of removal and wipe ask first.
//
// While the vault still holds an account's keys, the state that guards its
// transfers in flight stays: a removal whose vault deletion failed keeps the
// pending transfers, tombstones and relay records (without them the same
// transfer could be signed and sent a second time) and the external pending
// file, so a later removal or wipe finds them again.
#pragma once

#include "core/extension_point.h"
#include "core/one_shot_timer.h"
#include "services/wallet/state/wallet_store.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// What the clean-up asks of the device's key vault; the vault area implements it.
class WalletLocalVault {
public:
    enum class Tier { browser, desktop, hardware };
    virtual ~WalletLocalVault() = default;
    // Completes when the vault has settled what this device can do.
    virtual QCoro::Task<> capabilityReady() = 0;
    virtual bool supportsWalletSigning() const = 0;
    virtual Tier tier() const = 0;
    // Throws WalletException.
    virtual QCoro::Task<bool> walletExists(QString sn) = 0;
    // Deletes the account's wallet, checks it is gone and drops its legacy
    // salt copy; throws WalletException (failed, "wallet still exists after
    // delete") when it remains.
    virtual QCoro::Task<> deleteWallet(QString sn) = 0;
};

// The wallets staged before login (their setup area owns the records).
class WalletStagingRecords {
public:
    virtual ~WalletStagingRecords() = default;
    virtual bool isStagingSn(const QString& sn) const = 0;
    // The staging numbers staged for the account. Throws on a damaged record.
    virtual QStringList pendingSnsIn(const QString& sn) const = 0;
    // Every recorded staging number. Throws on a damaged record.
    virtual QStringList registeredSns() const = 0;
    virtual void forget(const QString& stagingSn) = 0;
};

// The external-wallet payments in flight, one file per account (the external
// wallets' area owns them).
class WalletExtPendingFiles {
public:
    virtual ~WalletExtPendingFiles() = default;
    virtual QCoro::Task<> clear(QString sn) = 0;
    // The accounts with a file. Throws when the folder cannot be read.
    virtual QStringList storedSns() const = 0;
};

// The parts other wallet areas lend the clean-up.
struct WalletCleanupPoints : ExtensionBag {
    WalletCleanupPoints() : ExtensionBag(QStringLiteral("walletCleanup")) {}

    ExtRef<WalletLocalVault> vault{this, "vault"};
    ExtRef<WalletStagingRecords> staging{this, "staging"};
    ExtRef<WalletExtPendingFiles> extPending{this, "extPending"};
};

class WalletLocalCleanup {
public:
    static constexpr qint64 kVaultLimitMs = 10000;

    struct Deps {
        const WalletStores* stores = nullptr;  // required
        const WalletCleanupPoints* points = nullptr;  // required; its points may be empty
        std::function<void(const QString&)> log;  // qWarning when empty
        OneShotTimerFactory timers;  // the vault deletion's limit; startOneShot when empty
    };
    explicit WalletLocalCleanup(Deps deps);

    // Removes the account's local wallet; true when the vault part succeeded
    // or was not needed. Never fails.
    QCoro::Task<bool> removeAccount(QString sn);
    // Removes the local wallets of sns and of every account found on the device.
    QCoro::Task<> wipeAll(QStringList sns);

    // Whether any wallet data is on the device (true when a look fails).
    QCoro::Task<bool> wipeCheck(QStringList sns);
    struct Removal {
        bool backedUp = false;
    };
    // None when the account has no vault wallet; else its backup flag (also when the vault failed to answer).
    QCoro::Task<std::optional<Removal>> removalCheck(QString sn);

private:
    // Shared with the running steps, which may outlive a call's caller.
    std::shared_ptr<const Deps> m_deps;
};

}  // namespace zk
