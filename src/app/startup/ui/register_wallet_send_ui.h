// The window phase of crypto transfers: the send page over the vault, the
// wallet repository, the stores and the wallet password sheet.
#pragma once

namespace zk {

class Registry;
class ShellSlot;
struct PushTargets;

// Needs: the vault, the wallet password, the wallet stores and the wallet
// repository of the first phase; without them the route keeps its placeholder.
// Also the sign-request pages, their navigation and the completion reporter.
void registerWalletSendUi(Registry& reg, const ShellSlot* mainShell);
// A "wallet_sign" push opens the request where registerWalletSendUi put its pages.
void registerWalletRelayPush(Registry& reg, PushTargets& push);

}  // namespace zk
