// The store staff's order pages: "/shop/m/orders" and the order it opens.
#pragma once

namespace zk {

struct ShopOrderPoints;
struct ShopUiDeps;

// points: where the refunds area puts the store's refund handling (none: not yet).
void registerShopMOrderUi(const ShopUiDeps& deps, const ShopOrderPoints* points);

}  // namespace zk
