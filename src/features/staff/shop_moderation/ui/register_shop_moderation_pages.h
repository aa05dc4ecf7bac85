// The route "/admin/shop_store": the store moderation list, one client per
// visit handed to each store's detail it opens.
#pragma once

#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include <functional>
#include <memory>

namespace zk {

struct ShopModerationPagesDeps {
    std::function<std::shared_ptr<ShopStoreAdminApi>()> storeApi;
};

void registerShopModerationPages(std::shared_ptr<ShopModerationPagesDeps> deps);

}  // namespace zk
