// The session's steps of the shop's device data: the guest's data moves into
// the account at sign-in; an account's trail, search history and place leave
// the device at its sign-out, its removal and the wipe.
#pragma once

namespace zk {

class SessionHooks;
class ShopServices;

void registerShopLocal(ShopServices& shop, SessionHooks& hooks);

}  // namespace zk
