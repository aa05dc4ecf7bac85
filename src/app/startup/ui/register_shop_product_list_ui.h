// The store's product list page: fills the console's "list" point with an
// opener that pushes the page over every shell, with the editor the product
// editing area put in the same bag.
// A new product comes by hand or, once the catalogue area filled its points,
// from the shared catalogue.
#pragma once

#include <functional>

namespace zk {

class ShopServices;
struct ShopCatalogPages;
struct ShopEditSlots;
struct ShopProductPages;

void registerShopProductListUi(ShopProductPages& pages, ShopServices* shop, const ShopEditSlots* slots = nullptr,
                               std::function<const ShopCatalogPages*()> catalog = {});

}  // namespace zk
