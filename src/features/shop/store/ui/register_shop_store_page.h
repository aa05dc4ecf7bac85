// The store page's route ("/shop/store"): a controller per visit over the
// route's arguments or query, and its view.
#pragma once

#include "features/shop/store/shop_store_controller.h"
#include "features/shop/store/ui/shop_store_view_parts.h"

namespace zk {

class ShopCardPictures;
class ShopMediaStore;
class ShopServices;
struct ShopStorefrontParts;

struct ShopStorePageDeps {
    // Everything but the cart sheet, which the page fills.
    ShopStoreDeps store;
    ShopMediaStore* media = nullptr;  // the cards' pictures; null: none
    ShopServices* shop = nullptr;     // the logos' pictures; null: letters only
    const ShopStorefrontParts* storefront = nullptr;  // sharing and contact; null: none
    // The save and send entries under the store's QR card; none: no entries.
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
};

// The shop's components over the cards' pictures (null: none).
ShopStoreViewParts shopStoreViewParts(ShopCardPictures* pictures, const ShopStorePageDeps* deps = nullptr);
void registerShopStorePage(ShopStorePageDeps deps);

}  // namespace zk
