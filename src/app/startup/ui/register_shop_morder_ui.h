// The store staff's order pages: "/shop/m/orders" and the order it opens.
#pragma once

namespace zk {

struct ShopUiDeps;

void registerShopMOrderUi(const ShopUiDeps& deps);

}  // namespace zk
