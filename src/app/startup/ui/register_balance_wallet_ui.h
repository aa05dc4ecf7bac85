// What the wallet gives the balance pages: the fiat of the account's wallet
// settings, whether the account registered wallet addresses, and the wallet's
// receive pane embedded in the balance receive page's crypto choice, and the
// coin icons of the pay method icons.
#pragma once

#include "app/startup/ui/wallet_ui_parts.h"

namespace zk {

class Registry;
struct BalancePoints;

// Needs: the vault, the wallet stores and repository (registerWallet; a
// missing one is a start-up error naming it). Before registerBalanceUi.
void fillBalanceWalletPoints(Registry& reg, const WalletUiParts& parts, BalancePoints& points);

}  // namespace zk
