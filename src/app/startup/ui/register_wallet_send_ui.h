// The window phase of crypto transfers: the send page over the vault, the
// wallet repository, the stores and the wallet password sheet.
#pragma once

#include "app/startup/ui/wallet_ui_parts.h"

namespace zk {

class Registry;
class ShellSlot;
struct PushTargets;

// Needs: the vault, the wallet password, the wallet stores and repository and
// the external wallets' service and tracking of the first phase (a missing one
// is a start-up error naming it). Also the sign-request pages; fills their
// navigation, the completion reporter and the sent reports in parts.
void registerWalletSendUi(Registry& reg, WalletUiParts& parts, const ShellSlot* mainShell);
// A "wallet_sign" push opens the request where registerWalletSendUi put its pages.
void registerWalletRelayPush(const WalletUiParts& parts, PushTargets& push);

}  // namespace zk
