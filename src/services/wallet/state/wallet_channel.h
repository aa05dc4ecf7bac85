// The app's road to the key vault: each operation is one call on the channel
// "com.quelt.zemko/wallet" (or answered here where this host has nothing to
// ask), every native failure becomes a WalletException, and the copies of key
// bytes it sends are zero-filled after the call on every path; the caller's
// own buffers are left for the caller to wipe.
#pragma once

#include "models/wallet/common/wallet_exception.h"
#include "platform/channels/native_channel.h"
#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_signer.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class WalletChannel : public IWalletSigner {
public:
    // name: the channel's name (the vault's own unless a test gives another).
    explicit WalletChannel(QString name = QString::fromLatin1(kChannelName));
    static constexpr char kChannelName[] = "com.quelt.zemko/wallet";

    bool supportsWalletSigning() const override { return m_available && !m_unsupportedSeen; }
    WalletTier walletTier() const override { return WalletTier::desktop; }
    WalletPasswordMode walletPasswordMode() const override { return WalletPasswordMode::deviceKey; }
    bool walletBackupRequired() const override { return false; }
    QCoro::Task<> walletCapabilityReady() override;
    // This vault keeps nothing open between calls, so a lock only moves the
    // lock epoch on: a page that holds a wallet key from before a lock (a
    // typed password's key, a shown phrase) drops it when the epoch moved.
    void walletLockNow() override { ++m_lockEpoch; }
    quint64 lockEpoch() const { return m_lockEpoch; }

    QCoro::Task<bool> walletBiometricAvailable() override;
    QCoro::Task<QString> walletCreate(QString sn, QByteArray key) override;
    QCoro::Task<> walletCommitCreated(QString sn) override;
    QCoro::Task<> walletDiscardCreated(QString sn) override;
    QCoro::Task<> walletImport(QString sn, QString mnemonic, QByteArray key) override;
    QCoro::Task<QString> walletExportMnemonic(QString sn, QByteArray key) override;
    QCoro::Task<QString> walletSignTx(QString sn, wallet::WalletSignRequest request, WalletKeyUnlock unlock) override;
    QCoro::Task<wallet::WalletTxPlan> walletPlanTx(QString sn, wallet::BitcoinTransferRequest request) override;
    QCoro::Task<QString> walletSignDigest(QString sn, QString family, QString digest, WalletKeyUnlock unlock,
                                          bool testnet = false) override;
    QCoro::Task<wallet::WalletAddresses> walletAddresses(QString sn) override;
    QCoro::Task<bool> walletExists(QString sn) override;
    QCoro::Task<> walletVerifyPassword(QString sn, QByteArray key) override;
    QCoro::Task<> walletChangePassword(QString sn, QByteArray oldKey, QByteArray newKey) override;
    QCoro::Task<> walletSetBiometric(QString sn, bool on, QByteArray key) override;
    QCoro::Task<std::optional<QByteArray>> walletSaltGet(QString sn) override;
    QCoro::Task<QByteArray> walletSaltPut(QString sn, QByteArray salt) override;
    QCoro::Task<> walletDelete(QString sn) override;
    QCoro::Task<WalletVaultState> walletVaultStatus(QString sn) override;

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
