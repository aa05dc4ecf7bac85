#include "app/startup/register_shop.h"

#include "core/registry.h"

namespace zk {

ShopServices* registerShop(Registry& reg, ShopDeps deps) {
    return reg.put(std::make_unique<ShopServices>(std::move(deps)), {}, true);
}

}  // namespace zk
