// The search page "/shop/search" over the shop's services.
#pragma once

#include "features/shop/search/shop_search_view_state.h"

namespace zk {

class ShopServices;

// The page's deps over the shop's instances and the buyer's place (ShopServices::places).
ShopSearchDeps shopSearchDeps(ShopServices& shop, TimeSource time);

void registerShopSearchPage(ShopSearchDeps deps);

}  // namespace zk
