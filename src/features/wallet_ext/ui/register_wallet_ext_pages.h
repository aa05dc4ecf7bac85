// The external wallets' pages: the detail page of one bound address.
#pragma once

#include "features/wallet_ext/ext_detail_controller.h"

#include <memory>

namespace zk {

void registerWalletExtPages(std::shared_ptr<const ExtDetailDeps> deps);

}  // namespace zk
