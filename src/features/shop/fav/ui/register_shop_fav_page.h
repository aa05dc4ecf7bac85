// The favourites page "/shop/fav" over the shop's services.
#pragma once

#include "features/shop/fav/ui/shop_fav_view.h"

namespace zk {

class ShopServices;

struct ShopFavPageDeps {
    ShopServices* shop = nullptr;
    // The row's card; none: the storefront's card by reference.
    ShopFavCardBuilder card;
};

void registerShopFavPage(ShopFavPageDeps deps);

}  // namespace zk
