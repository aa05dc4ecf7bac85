// The merchant's product editing at start-up: the product editor opened from
// the store console's product pages and by later areas, and the sections the
// editor hosts.
#pragma once

#include "app/startup/ui/register_shop_merchant.h"

namespace zk {

struct AppExtensions;
struct ShopEditSections;
struct TimeSource;
class DictService;
class ShopServices;

struct ShopEditingUiDeps {
    ShopServices* shop = nullptr;  // null: no shop, nothing is registered
    const TimeSource* time = nullptr;
    DictService* dicts = nullptr;  // the category names of the custom-field library
};

// The sections the editor page hosts, for the section areas to fill; kept for the app's life.
ShopEditSections& registerShopProduct(AppExtensions& extensions, ShopEditingUiDeps deps, ShopMerchantParts merchant);

}  // namespace zk
