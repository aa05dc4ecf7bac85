// The window phase of the wallet home: "/main/wallet" and the Pay tab's
// "/pay/pay_wallet" over the vault, the wallet state and repository of the
// first phase, and the list of live wallet homes other pages reload.
#pragma once

#include "app/startup/ui/wallet_ui_parts.h"

namespace zk {

class Registry;
struct ShellSlots;

// Needs: the vault and its password, the wallet stores and repository
// (registerWallet), the external wallets' service and sweep and the wallet
// step-up (a missing one is a start-up error naming it), and the setup's retry
// and adoption when they are there. Fills the live homes in parts.
void registerWalletHomeUi(Registry& reg, WalletUiParts& parts, const ShellSlots& shells);

}  // namespace zk
