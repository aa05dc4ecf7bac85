// The routes "/admin/shop_category" and "/admin/shop_template": the category
// list in its two modes, one client per visit handed to every page it opens.
#pragma once

#include "features/staff/shop_admin/shop_admin_list_controller.h"
#include "features/staff/shop_admin/shop_cap_pack_controller.h"
#include "features/staff/shop_admin/shop_caps_admin_controller.h"
#include "features/staff/shop_admin/shop_category_meta_controller.h"

#include <functional>
#include <memory>

namespace zk {

struct ShopAdminPagesDeps {
    std::function<QCoro::Task<bool>(ShopMetaQuestion)> ask;
    std::function<QCoro::Task<std::optional<QString>>(QString title)> pickCountry;
    std::function<QCoro::Task<Result>()> dict;
    std::function<std::shared_ptr<ShopAdminApi>()> api;
    std::function<std::shared_ptr<ShopCapsAdminApi>()> capsApi;
    // The add sheet of the capability switches; none: the add action does nothing.
    std::function<QCoro::Task<std::optional<AdminCapOff>>(QList<ShopCapName> caps)> pickCapRule;
    // Opens a category's page from the list (category or template mode); none: rows do nothing.
    std::function<QCoro::Task<bool>(ShopAdminListController* list, ShopAdminNode node)> openCategory;
    std::function<QCoro::Task<bool>(ShopAdminListController* list, ShopAdminNode node)> openTemplate;
    // The capability pack page's sheets: a capability's state (title, present, gated) and another category.
    std::function<QCoro::Task<std::optional<ShopPackState>>(QString title, ShopPackState present, bool gated)> pickPackState;
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
};

void registerShopAdminPages(std::shared_ptr<ShopAdminPagesDeps> deps);

// Pushes a category's metadata page over the list; true when it wrote something.
QCoro::Task<bool> openShopCategoryMeta(std::shared_ptr<ShopAdminPagesDeps> deps, ShopAdminListController* list,
                                       ShopAdminNode node);

}  // namespace zk
