// The vault as the clean-up sees it: the channel's capability and existence
// answers, and deletion through the wallet password (which also drops the
// legacy salt copies).
#pragma once

#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_password.h"

namespace zk {

class WalletCleanupVault : public WalletLocalVault {
public:
    WalletCleanupVault(IWalletSigner& channel, WalletPassword& password) : m_channel(channel), m_password(password) {}

    QCoro::Task<> capabilityReady() override { return m_channel.walletCapabilityReady(); }
    bool supportsWalletSigning() const override { return m_channel.supportsWalletSigning(); }
    Tier tier() const override;
    QCoro::Task<bool> walletExists(QString sn) override { return m_channel.walletExists(std::move(sn)); }
    QCoro::Task<> deleteWallet(QString sn) override { return m_password.deleteWallet(std::move(sn)); }

private:
    IWalletSigner& m_channel;
    WalletPassword& m_password;
};

}  // namespace zk
