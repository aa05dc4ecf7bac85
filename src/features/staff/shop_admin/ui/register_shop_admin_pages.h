// The routes "/admin/shop_category" and "/admin/shop_template": the category
// list in its two modes, one client per visit handed to every page it opens.
#pragma once

#include "features/staff/shop_admin/shop_admin_list_controller.h"

#include <functional>
#include <memory>

namespace zk {

struct ShopAdminPagesDeps {
    std::function<QCoro::Task<Result>()> dict;
    std::function<std::shared_ptr<ShopAdminApi>()> api;
    // Opens a category's page from the list (category or template mode); none: rows do nothing.
    std::function<QCoro::Task<bool>(ShopAdminListController* list, ShopAdminNode node)> openCategory;
    std::function<QCoro::Task<bool>(ShopAdminListController* list, ShopAdminNode node)> openTemplate;
};

void registerShopAdminPages(std::shared_ptr<ShopAdminPagesDeps> deps);

}  // namespace zk
