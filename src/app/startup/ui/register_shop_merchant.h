// The merchant side's bags: the product editor's slots and the store console's
// product pages, kept with the app's extension points for the areas that fill
// them (stock, pricing, shipping; product editing), with the visibility slot filled.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopEditSlots;
struct ShopProductPages;

struct ShopMerchantParts {
    ShopEditSlots& slots;
    ShopProductPages& pages;
};

ShopMerchantParts registerShopMerchant(AppExtensions& extensions);

}  // namespace zk
