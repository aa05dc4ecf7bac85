// The shared card list as the storefront pages draw it (ShopCardListBuild):
// a ShopCardListView over the page's model, its pictures through the shop's
// picture store, decoded once for every page that draws cards.
#pragma once

#include "services/shop/kit/shop_page_place.h"

namespace zk {

class ShopServices;

ShopCardListBuild shopCardListBuild(ShopServices& shop);

}  // namespace zk
