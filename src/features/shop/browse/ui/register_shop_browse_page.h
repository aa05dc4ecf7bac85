// "/shop/browse": one controller per visit, its first category from the
// route parameter "category".
#pragma once

#include "features/shop/browse/shop_browse_controller.h"
#include "features/shop/browse/ui/shop_browse_view.h"

#include <memory>

namespace zk {

struct ShopBrowsePageDeps {
    ShopBrowseDeps controller;
    ShopBrowseViewParts view;
};

void registerShopBrowsePage(std::shared_ptr<const ShopBrowsePageDeps> deps);

}  // namespace zk
