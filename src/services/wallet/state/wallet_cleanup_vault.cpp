/*
 * Maps the channel's three wallet tiers one to one onto the clean-up's own, with desktop for a
 * value outside them.
 */
#include "services/wallet/state/wallet_cleanup_vault.h"

namespace zk {

WalletLocalVault::Tier WalletCleanupVault::tier() const {
    switch (m_channel.walletTier()) {
    case WalletTier::browser:
        return Tier::browser;
    case WalletTier::desktop:
        return Tier::desktop;
    case WalletTier::hardware:
        return Tier::hardware;
    }
    return Tier::desktop;
}

}  // namespace zk
