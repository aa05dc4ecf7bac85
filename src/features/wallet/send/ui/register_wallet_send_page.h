// Puts the send page at "/main/wallet_send": one controller per visit, opened
// with the route's WalletSendPreset when it carries one.
#pragma once

#include "features/wallet/send/wallet_send_controller.h"

#include <memory>

namespace zk {

void registerWalletSendPage(std::shared_ptr<const WalletSendDeps> deps);

}  // namespace zk
