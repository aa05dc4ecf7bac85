// The window phase of the external wallets: the detail page
// "/main/wallet_ext_detail" over the external-wallet service.
#pragma once

#include "app/startup/ui/wallet_ui_parts.h"

namespace zk {

class ShellSlot;

// Needs: the external-wallet service and the wallet repository (first phase; a
// missing one is a start-up error naming it), the wallet's step-up (the receive
// address), the window's dialogs and overlay.
void registerWalletExtUi(const WalletUiParts& parts, const ShellSlot* shell);

}  // namespace zk
