// Puts the sign-request pages on their routes: "/main/wallet_relay_create"
// (an optional WalletSendPreset), "/main/wallet_relay_wait" (WalletRelayWaitArgs),
// "/main/wallet_relay_list" (parameter "id": a request to open) and
// "/main/wallet_send_relay" (the send page of one request: a WalletSendPreset
// with its request). One controller per visit; the send page's one per request.
#pragma once

#include "features/wallet/send/wallet_relay_deps.h"

#include <memory>

namespace zk {

void registerWalletRelayPages(std::shared_ptr<const WalletRelayDeps> relay, std::shared_ptr<const WalletSendDeps> send);

}  // namespace zk
