// The net the wallet home views, mainnet or testnet: the badge on its total
// card and the sheet it opens to pick the net.
#pragma once

#include "models/wallet/common/wallet_config.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppBadge;
class AppFormSheet;
class OverlayHost;

// "wallet_net_testnet" or "wallet_net_mainnet", translated.
QString walletNetLabel(WalletNet net);

// The sheet: an entry per net ("wallet_net_mainnet", "wallet_net_testnet"),
// the viewed one selected. testnetOpen none: not yet known. The testnet's entry
// is dimmed and cannot be picked unless the server offers it or it is viewed.
AppFormSheet* walletNetSheet(WalletNet net, std::optional<bool> testnetOpen);
// Shows the sheet; none when dismissed.
QCoro::Task<std::optional<WalletNet>> showWalletNetSheet(WalletNet net, std::optional<bool> testnetOpen,
                                                         OverlayHost* host = nullptr);

// The badge: the net's name in the warning tone for the testnet, the neutral
// one for the mainnet, with the swap mark ("wallet_net_badge_" + wire name).
AppBadge* walletNetBadge(WalletNet net);

}  // namespace zk
