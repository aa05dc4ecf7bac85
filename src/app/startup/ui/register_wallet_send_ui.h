// The window phase of crypto transfers: the send page over the vault, the
// wallet repository, the stores and the wallet password sheet.
#pragma once

namespace zk {

class Registry;
class ShellSlot;

// Needs: the vault, the wallet password, the wallet stores and the wallet
// repository of the first phase; without them the route keeps its placeholder.
void registerWalletSendUi(Registry& reg, const ShellSlot* mainShell);

}  // namespace zk
