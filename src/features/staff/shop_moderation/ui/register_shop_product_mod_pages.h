// The route "/admin/shop_product": the product moderation list, one client
// per visit handed to each product's detail it opens; a queued catalogue
// entry opens the library's catalogue editor.
#pragma once

#include "repositories/staff/shop_admin/shop_product_admin_api.h"
#include "services/shop/media/shop_media_ports.h"

#include <functional>
#include <memory>

namespace zk {

class DictService;
struct ShopLibraryPages;

struct ShopProductModPagesDeps {
    std::function<std::shared_ptr<ShopProductAdminApi>()> api;
    std::function<ShopMediaPorts()> ports;
    const DictService* dicts = nullptr;
    ShopLibraryPages* library = nullptr;  // may be null
};

void registerShopProductModPages(std::shared_ptr<ShopProductModPagesDeps> deps);

}  // namespace zk
