// The store console area at start-up: "/shop/mine" (the user's stores,
// invitations and transfers), "/shop/manage" (a store's console with its own
// rows, the rows the shop areas contribute and the store-level actions), the
// operation log it pushes and the transfer sheet, over the one store client
// and the cache of store records.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopManagePages;
struct TimeSource;
class ShopServices;

// Keeps the bag of the console's own pages (the areas that build them fill it)
// and registers both routes; null shop: the bag only.
ShopManagePages& registerShopManageUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time);

}  // namespace zk
