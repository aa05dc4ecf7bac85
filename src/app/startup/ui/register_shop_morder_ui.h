// The store staff's order pages: "/shop/m/orders" and the order it opens.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopMOrderPages;
struct ShopUiDeps;

// Keeps the store console's order rows in extensions and fills their "orders";
// the store's refund handling is read from extensions.shopOrders when pressed.
ShopMOrderPages& registerShopMOrderUi(AppExtensions& extensions, const ShopUiDeps& deps);

}  // namespace zk
