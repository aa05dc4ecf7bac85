// The wallet signer: every operation of the key vault that a feature uses.
// Features hold an IWalletSigner, never the channel behind it; the host object
// is one (WalletSignerDelegate), lending the signer the composition root gave it.
// Failures are WalletException; key bytes handed in stay the caller's to wipe.
#pragma once

#include "platform/wallet_core/wallet_requests.h"

#include <QByteArray>
#include <QString>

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

class IWalletSigner {
public:
    virtual ~IWalletSigner() = default;

    virtual bool supportsWalletSigning() const = 0;
    virtual QCoro::Task<wallet::WalletAddresses> walletAddresses(QString sn) = 0;
    virtual bool walletBackupRequired() const = 0;
    virtual QCoro::Task<bool> walletBiometricAvailable() = 0;
    virtual QCoro::Task<> walletCapabilityReady() = 0;
    virtual QCoro::Task<> walletChangePassword(QString sn, QByteArray oldKey, QByteArray newKey) = 0;
    virtual QCoro::Task<> walletCommitCreated(QString sn) = 0;
    // The new wallet's phrase.
    virtual QCoro::Task<QString> walletCreate(QString sn, QByteArray key) = 0;
    virtual QCoro::Task<> walletDelete(QString sn) = 0;
    // Deletes a created wallet that was never committed, so a new create is free.
    virtual QCoro::Task<> walletDiscardCreated(QString sn) = 0;
    virtual QCoro::Task<bool> walletExists(QString sn) = 0;
    virtual QCoro::Task<QString> walletExportMnemonic(QString sn, QByteArray key) = 0;
    virtual QCoro::Task<> walletImport(QString sn, QString mnemonic, QByteArray key) = 0;
    virtual void walletLockNow() = 0;
    virtual WalletPasswordMode walletPasswordMode() const = 0;
    virtual QCoro::Task<wallet::WalletTxPlan> walletPlanTx(QString sn, wallet::BitcoinTransferRequest request) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> walletSaltGet(QString sn) = 0;
    // The salt as the vault stored it.
    virtual QCoro::Task<QByteArray> walletSaltPut(QString sn, QByteArray salt) = 0;
    virtual QCoro::Task<> walletSetBiometric(QString sn, bool on, QByteArray key) = 0;
    virtual QCoro::Task<QString> walletSignDigest(QString sn, QString family, QString digest, WalletKeyUnlock unlock,
                                                  bool testnet = false) = 0;
    // The signed raw transaction.
    virtual QCoro::Task<QString> walletSignTx(QString sn, wallet::WalletSignRequest request, WalletKeyUnlock unlock) = 0;
    virtual WalletTier walletTier() const = 0;
    virtual QCoro::Task<WalletVaultState> walletVaultStatus(QString sn) = 0;
    // Fails with wrongPassword when the key does not open the vault.
    virtual QCoro::Task<> walletVerifyPassword(QString sn, QByteArray key) = 0;
};

// Every operation forwarded unchanged to the signer it was given. Until it has
// one it answers as a host whose vault channel has no native side: no signing,
// no wallet, no biometrics, and every vault call fails with unsupported.
class WalletSignerDelegate : public IWalletSigner {
public:
    // Not owned; null takes the signer back.
    void setWalletSigner(IWalletSigner* signer) { m_walletSigner = signer; }
    IWalletSigner* walletSigner() const { return m_walletSigner; }

    bool supportsWalletSigning() const override;
    QCoro::Task<wallet::WalletAddresses> walletAddresses(QString sn) override;
    bool walletBackupRequired() const override;
    QCoro::Task<bool> walletBiometricAvailable() override;
    QCoro::Task<> walletCapabilityReady() override;
    QCoro::Task<> walletChangePassword(QString sn, QByteArray oldKey, QByteArray newKey) override;
    QCoro::Task<> walletCommitCreated(QString sn) override;
    QCoro::Task<QString> walletCreate(QString sn, QByteArray key) override;
    QCoro::Task<> walletDelete(QString sn) override;
    QCoro::Task<> walletDiscardCreated(QString sn) override;
    QCoro::Task<bool> walletExists(QString sn) override;
    QCoro::Task<QString> walletExportMnemonic(QString sn, QByteArray key) override;
    QCoro::Task<> walletImport(QString sn, QString mnemonic, QByteArray key) override;
    void walletLockNow() override;
    WalletPasswordMode walletPasswordMode() const override;
    QCoro::Task<wallet::WalletTxPlan> walletPlanTx(QString sn, wallet::BitcoinTransferRequest request) override;
    QCoro::Task<std::optional<QByteArray>> walletSaltGet(QString sn) override;
    QCoro::Task<QByteArray> walletSaltPut(QString sn, QByteArray salt) override;
    QCoro::Task<> walletSetBiometric(QString sn, bool on, QByteArray key) override;
    QCoro::Task<QString> walletSignDigest(QString sn, QString family, QString digest, WalletKeyUnlock unlock,
                                          bool testnet = false) override;
    QCoro::Task<QString> walletSignTx(QString sn, wallet::WalletSignRequest request, WalletKeyUnlock unlock) override;
    WalletTier walletTier() const override;
    QCoro::Task<WalletVaultState> walletVaultStatus(QString sn) override;
    QCoro::Task<> walletVerifyPassword(QString sn, QByteArray key) override;

private:
    IWalletSigner* m_walletSigner = nullptr;
};

}  // namespace zk
