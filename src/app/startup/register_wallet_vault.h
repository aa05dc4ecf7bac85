// Start-up of the device's key vault: the desktop vault as the native side of
// the wallet channel (its files in the app's data folder), the channel's
// client, the wallet password over it and the secure key storage's legacy
// salts, and the vault lent to the step-up's wallet step and to the wallet's
// clean-up. Runs before the sign-in area fills the ports left empty.
#pragma once

#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_channel.h"

#include <QString>

namespace zk {

class Clock;
class Registry;
class SecureKeyStorage;
class WalletPassword;
struct WalletCleanupPoints;

// The vault the step-up's wallet step and wallet login use.
class WalletStepUpVault : public WalletVault {
public:
    WalletStepUpVault(WalletChannel& channel, WalletPassword& password, const Clock& clock)
        : m_channel(channel), m_password(password), m_clock(clock) {}

    bool supportsWalletSigning() const override { return m_channel.supportsWalletSigning(); }
    QCoro::Task<> capabilityReady() override { return m_channel.capabilityReady(); }
    QCoro::Task<bool> walletExists(QString sn) override { return m_channel.exists(std::move(sn)); }
    QCoro::Task<QString> evmAddress(QString sn) override;
    QCoro::Task<QString> signDigest(QString sn, QString family, QString digestHex, WalletUnlock unlock) override;
    QCoro::Task<bool> biometricAvailable() override { return m_channel.biometricAvailable(); }
    // This vault has no biometric unlock.
    QCoro::Task<bool> biometricOn(QString) override { co_return false; }
    QCoro::Task<WalletVaultStatus> status(QString sn) override;
    QCoro::Task<QByteArray> derivePasswordKey(QString sn, QString password) override;
    QCoro::Task<> verifyPassword(QString sn, QByteArray key) override { return m_channel.verifyPassword(std::move(sn), std::move(key)); }

private:
    WalletChannel& m_channel;
    WalletPassword& m_password;
    const Clock& m_clock;
};

struct WalletVaultDeps {
    WalletPorts* ports = nullptr;                 // required: its vault is filled
    WalletCleanupPoints* cleanupPoints = nullptr; // required: its vault is filled
    SecureKeyStorage* legacySalts = nullptr;      // the secure key storage; null: none
    const Clock* clock = nullptr;                 // required
    QString folder;                               // the vault's folder; the app data's "wallet" when empty
};

struct WalletVaultServices {
    WalletChannel* channel = nullptr;
    WalletPassword* password = nullptr;
};

WalletVaultServices registerWalletVault(Registry& reg, WalletVaultDeps deps);

}  // namespace zk
