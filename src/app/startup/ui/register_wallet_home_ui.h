// The window phase of the wallet home: "/main/wallet" and the Pay tab's
// "/pay/pay_wallet" over the vault, the wallet state and repository of the
// first phase, and the list of live wallet homes other pages reload.
#pragma once

namespace zk {

class Registry;
struct ShellSlots;

// Needs: the vault, the wallet stores and repository (registerWallet), and the
// wallet setup's retry of the registration when it is there.
void registerWalletHomeUi(Registry& reg, const ShellSlots& shells);

}  // namespace zk
