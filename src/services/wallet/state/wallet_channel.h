// The app's road to the key vault: each operation is one call on the channel
// "com.quelt.zemko/wallet" (or answered here where this host has nothing to
// ask), every native failure becomes a WalletException, and the copies of key
// bytes it sends are zero-filled after the call on every path; the caller's
// own buffers are left for the caller to wipe.
#pragma once

#include "models/wallet/common/wallet_exception.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_requests.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

enum class WalletTier { browser, desktop, hardware };
enum class WalletPasswordMode { deviceKey, vault };

// How one operation that needs the private key is opened.
struct WalletKeyUnlock {
    bool biometric = false;
    QByteArray key;  // the password-derived key (password unlock)

    static WalletKeyUnlock password(QByteArray key) { return {false, std::move(key)}; }
    static WalletKeyUnlock byBiometrics() { return {true, {}}; }
};

// The vault's status for an account.
struct WalletVaultState {
    std::optional<qint64> estimateMs;
    int failures = 0;                        // failed unlocks in a row
    std::optional<qint64> lockedUntilMs;     // wall clock, ms since the epoch
    std::optional<bool> persistent;
    bool keyringMissing = false;

    // The longest wait shown for the failure count: none up to 4, then 30 s,
    // 60 s, 300 s, and 900 s from 8 on.
    qint64 waitCapMs() const;
    // What is left of a lock-out at now, never more than waitCapMs.
    qint64 waitMsAt(qint64 nowMs) const;
};

class WalletChannel {
public:
    // name: the channel's name (the vault's own unless a test gives another).
    explicit WalletChannel(QString name = QString::fromLatin1(kChannelName));
    static constexpr char kChannelName[] = "com.quelt.zemko/wallet";

    bool supportsWalletSigning() const { return m_available && !m_unsupportedSeen; }
    WalletTier tier() const { return WalletTier::desktop; }
    WalletPasswordMode passwordMode() const { return WalletPasswordMode::deviceKey; }
    bool backupRequired() const { return false; }
    QCoro::Task<> capabilityReady();
    // This vault keeps nothing open between calls, so a lock only moves the
    // lock epoch on: a page that holds a wallet key from before a lock (a
    // typed password's key, a shown phrase) drops it when the epoch moved.
    void lockNow() { ++m_lockEpoch; }
    quint64 lockEpoch() const { return m_lockEpoch; }

    QCoro::Task<bool> biometricAvailable();
    // The new wallet's phrase.
    QCoro::Task<QString> create(QString sn, QByteArray key);
    QCoro::Task<> commitCreated(QString sn);
    // Deletes a created wallet that was never committed, so a new create is free.
    QCoro::Task<> discardCreated(QString sn);
    QCoro::Task<> importWallet(QString sn, QString mnemonic, QByteArray key);
    QCoro::Task<QString> exportMnemonic(QString sn, QByteArray key);
    QCoro::Task<QString> signTx(QString sn, wallet::WalletSignRequest request, WalletKeyUnlock unlock);
    QCoro::Task<wallet::WalletTxPlan> planTx(QString sn, wallet::BitcoinTransferRequest request);
    QCoro::Task<QString> signDigest(QString sn, QString family, QString digest, WalletKeyUnlock unlock, bool testnet = false);
    QCoro::Task<wallet::WalletAddresses> addresses(QString sn);
    QCoro::Task<bool> exists(QString sn);
    QCoro::Task<> verifyPassword(QString sn, QByteArray key);
    QCoro::Task<> changePassword(QString sn, QByteArray oldKey, QByteArray newKey);
    QCoro::Task<> setBiometric(QString sn, bool on, QByteArray key);
    QCoro::Task<std::optional<QByteArray>> saltGet(QString sn);
    // The salt as the vault stored it.
    QCoro::Task<QByteArray> saltPut(QString sn, QByteArray salt);
    QCoro::Task<> deleteWallet(QString sn);
    QCoro::Task<WalletVaultState> vaultStatus(QString sn);

private:
    // The one road to the channel; every failure leaves as a WalletException.
    QCoro::Task<QVariant> call(QString method, QVariantMap args);
    QCoro::Task<QVariant> required(QString method, QVariantMap args);
    // Calls with key copies in args and zero-fills those copies afterwards.
    QCoro::Task<QVariant> callWithKeys(QString method, QVariantMap args, QList<QByteArray> copies, bool required);

    NativeChannel m_channel;
    bool m_available = true;
    bool m_unsupportedSeen = false;
    quint64 m_lockEpoch = 0;
};

}  // namespace zk
