// The stock area's parts of the product editor: the stock and sale-limit
// slots, the SKU stock text of the SKU matrix and the SKU stock sheet with its
// pool picker, over the shop's stock and product clients.
#pragma once

namespace zk {

class ShopServices;
struct ShopEditSlots;

// Fills the points once; a second run changes nothing.
void registerShopC3EditSlots(ShopEditSlots& slots, ShopServices* shop);

}  // namespace zk
