// Start-up of the shop: its one ShopServices, which the registry owns and
// start-up hands on (StartupServices::shop).
#pragma once

#include "services/shop/kit/shop_services.h"

namespace zk {

class Registry;

// After the transport, the clock, the session's hooks and the resident cache.
ShopServices* registerShop(Registry& reg, ShopDeps deps);

}  // namespace zk
