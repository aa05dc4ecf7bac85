// Pricing's parts of the product editor: the pay-narrowing slot with its save
// check and the visibility slot (when the shop has not filled it yet); the
// store's pay methods they read come from the pay methods area's point.
#pragma once

namespace zk {

class SessionHooks;
struct ShopEditSlots;
struct ShopStorePayMethods;

// Fills the points once; a second run changes nothing. The methods the sections loaded
// belong to the signed-in account and go with the session's reset.
void registerShopC2EditSlots(ShopEditSlots& slots, ShopStorePayMethods& payMethods, SessionHooks& session);

}  // namespace zk
