// Start-up of the device's key vault: the desktop vault as the native side of
// the wallet channel (its files in the app's data folder), the channel's
// client given to the host object as its wallet signer, the wallet password
// over it and the secure key storage's legacy salts, and the vault lent to the
// step-up's wallet step and to the wallet's clean-up. Runs before the sign-in
// area fills the ports left empty.
#pragma once

#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_channel.h"

#include <QString>

namespace zk {

class Clock;
class PlatformPC;
class Registry;
class SecureKeyStorage;
class WalletPassword;
struct WalletCleanupPoints;

// The vault the step-up's wallet step and wallet login use.
class WalletStepUpVault : public WalletVault {
public:
    WalletStepUpVault(IWalletSigner& channel, WalletPassword& password, const Clock& clock)
        : m_channel(channel), m_password(password), m_clock(clock) {}

    bool supportsWalletSigning() const override { return m_channel.supportsWalletSigning(); }
    QCoro::Task<> capabilityReady() override { return m_channel.walletCapabilityReady(); }
    QCoro::Task<bool> walletExists(QString sn) override { return m_channel.walletExists(std::move(sn)); }
    QCoro::Task<QString> evmAddress(QString sn) override;
    QCoro::Task<QString> signDigest(QString sn, QString family, QString digestHex, WalletUnlock unlock) override;
    QCoro::Task<bool> biometricAvailable() override { return m_channel.walletBiometricAvailable(); }
    // This vault has no biometric unlock.
    QCoro::Task<bool> biometricOn(QString) override { co_return false; }
    QCoro::Task<WalletVaultStatus> status(QString sn) override;
    QCoro::Task<QByteArray> derivePasswordKey(QString sn, QString password) override;
    QCoro::Task<> verifyPassword(QString sn, QByteArray key) override { return m_channel.walletVerifyPassword(std::move(sn), std::move(key)); }

private:
    IWalletSigner& m_channel;
    WalletPassword& m_password;
    const Clock& m_clock;
};

struct WalletVaultDeps {
    WalletPorts* ports = nullptr;                 // required: its vault is filled
    WalletCleanupPoints* cleanupPoints = nullptr; // required: its vault is filled
    SecureKeyStorage* legacySalts = nullptr;      // the secure key storage; null: none
    const Clock* clock = nullptr;                 // required
    PlatformPC* host = nullptr;                   // required: lends the channel to the features
    QString folder;                               // the vault's folder; the app data's "wallet" when empty
};

struct WalletVaultServices {
    WalletChannel* channel = nullptr;
    IWalletSigner* signer = nullptr;  // the host object, which forwards to the channel
    WalletPassword* password = nullptr;
};

WalletVaultServices registerWalletVault(Registry& reg, WalletVaultDeps deps);

}  // namespace zk
