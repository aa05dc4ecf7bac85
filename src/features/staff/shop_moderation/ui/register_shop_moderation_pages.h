// The route "/admin/shop_store": the store moderation list, one client per
// visit handed to each store's detail it opens.
#pragma once

#include "features/staff/shop_moderation/ui/shop_store_detail_blocks.h"
#include "features/staff/shop_moderation/ui/shop_store_mod_views.h"
#include "repositories/staff/shop_admin/shop_index_admin_api.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopModerationPagesDeps {
    std::function<std::shared_ptr<ShopStoreAdminApi>()> storeApi;
    // The search index's client; none leaves the card out.
    std::function<std::shared_ptr<ShopIndexAdminApi>()> indexApi;
    // The official store sheet's "shop_category" pick and a category's shown name.
    std::function<QCoro::Task<std::optional<QString>>()> pickCategory;
    std::function<QString(const QString& id)> categoryName;
    // What a store's detail takes from around it.
    std::function<ShopStoreDetailParts()> detailParts;
    // A list row's leading tile (a row carries no picture: its name's letter tile); none leaves it out.
    ShopStoreRowTile rowTile;
};

void registerShopModerationPages(std::shared_ptr<ShopModerationPagesDeps> deps);

}  // namespace zk
