// The window phase of the external wallets: the detail page
// "/main/wallet_ext_detail" over the external-wallet service.
#pragma once

namespace zk {

class Registry;
class ShellSlot;

// Needs: the external-wallet service and the wallet repository (first phase), the wallet's
// step-up (the receive address), the window's dialogs and overlay.
void registerWalletExtUi(Registry& reg, const ShellSlot* shell);

}  // namespace zk
