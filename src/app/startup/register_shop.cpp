#include "app/startup/register_shop.h"

#include "app/startup/register_shop_local.h"
#include "core/registry.h"

namespace zk {

ShopServices* registerShop(Registry& reg, ShopDeps deps) {
    SessionHooks* hooks = deps.session;
    ShopServices* shop = reg.put(std::make_unique<ShopServices>(std::move(deps)), {}, true);
    if (hooks) registerShopLocal(*shop, *hooks);
    return shop;
}

}  // namespace zk
