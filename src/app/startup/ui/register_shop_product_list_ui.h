// The store's product list page: fills the console's "list" point with an
// opener that pushes the page over every shell, with the editor the product
// editing area put in the same bag.
#pragma once

namespace zk {

class ShopServices;
struct ShopProductPages;

void registerShopProductListUi(ShopProductPages& pages, ShopServices* shop);

}  // namespace zk
