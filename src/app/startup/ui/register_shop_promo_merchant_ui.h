// The merchant promotion pages at start-up: a store's promotions page and the
// promotion editor it opens, with the product pick page, the pick lists, the
// category picker and the date-and-time wheel, over one promotion client.
// Keeps the pages' bag with the app's extensions; the store console's
// promotions row opens it.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopPromoMPages;
struct TimeSource;
class ShopServices;

ShopPromoMPages& registerShopPromoMerchantUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time);

}  // namespace zk
