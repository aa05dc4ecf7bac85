// The external wallets' pages: the detail page of one bound address and the
// connect page.
#pragma once

#include "features/wallet/ext/ext_connect_controller.h"
#include "features/wallet/ext/ext_detail_controller.h"

#include <memory>

namespace zk {

void registerWalletExtPages(std::shared_ptr<const ExtDetailDeps> deps);
// "/main/wallet_ext_connect"; its arguments: ExtConnectArgs, an address text, or a map with "address".
void registerWalletExtConnectPage(std::shared_ptr<const ExtConnectDeps> deps);

}  // namespace zk
