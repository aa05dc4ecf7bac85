// The product editor's shipping slot at start-up: the template choice of
// each delivery mode, over the store's template list in the resident cache.
#pragma once

namespace zk {

class ShopServices;
class ShopShipApi;
struct ShopEditSlots;

inline constexpr const char* kShopEditSlotShip = "shop_edit_slot_ship";

// Fills the slot once; a second run changes nothing. Without a shop, nothing.
// api: the shipping client the slot lists through; null: one of its own over the shop's poster.
void registerShopC4EditSlots(ShopEditSlots& slots, ShopServices* shop, ShopShipApi* api = nullptr);

}  // namespace zk
