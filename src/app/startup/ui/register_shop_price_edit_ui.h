// Pricing's parts of the product editor: the pay-narrowing slot with its save
// check, the visibility slot (when the shop has not filled it yet), and the
// store's pay methods they read, until the pay methods area gives its own.
#pragma once

namespace zk {

class SessionHooks;
class ShopServices;
struct ShopEditSlots;
struct ShopStorePayMethods;

// Fills the points once; a second run changes nothing. The methods the sections loaded
// belong to the signed-in account and go with the session's reset.
void registerShopC2EditSlots(ShopEditSlots& slots, ShopStorePayMethods& payMethods, SessionHooks& session,
                             ShopServices* shop);

}  // namespace zk
