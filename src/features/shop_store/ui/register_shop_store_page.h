// The store page's route ("/shop/store"): a controller per visit over the
// route's arguments or query, and its view.
#pragma once

#include "features/shop_store/shop_store_controller.h"
#include "features/shop_store/ui/shop_store_view_parts.h"

namespace zk {

class ShopCardPictures;
class ShopMediaStore;

struct ShopStorePageDeps {
    // Everything but the cart sheet, which the page fills.
    ShopStoreDeps store;
    ShopMediaStore* media = nullptr;  // the cards' pictures; null: none
};

// The shop's components over the cards' pictures (null: none).
ShopStoreViewParts shopStoreViewParts(ShopCardPictures* pictures);
void registerShopStorePage(ShopStorePageDeps deps);

}  // namespace zk
