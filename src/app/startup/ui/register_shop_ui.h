// The shop's window-phase parts: its row of the system page, and the
// storefront's pages, each registered by its own call.
#pragma once

namespace zk {

struct GuestShellParts;
class ShopServices;
struct SystemPageParts;

void registerShopUi(SystemPageParts& systemPage);

// The favourites page, and the guest shell's shop home (a stand-in with the
// buyer's place until the shop home's body fills it).
void registerShopFavUi(ShopServices* shop, GuestShellParts& guest);

}  // namespace zk
