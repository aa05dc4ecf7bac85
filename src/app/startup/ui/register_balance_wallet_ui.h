// What the wallet gives the balance pages: the fiat of the account's wallet
// settings, whether the account registered wallet addresses, and the wallet's
// receive pane embedded in the balance receive page's crypto choice, and the
// coin icons of the pay method icons.
#pragma once

namespace zk {

class Registry;
struct BalancePoints;

// Needs: the vault, the wallet stores and repository (registerWallet); a
// composition without them leaves the points empty. Before registerBalanceUi.
void fillBalanceWalletPoints(Registry& reg, BalancePoints& points);

}  // namespace zk
