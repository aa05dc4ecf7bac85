// The stock pages at start-up: the stock page of a store (pools and the
// sold-out board), the pool editor with its adjust and bind sheets, over the
// shop's stock calls. Keeps the stock pages' bag with the app's extensions.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopStockPages;
class ShopServices;

ShopStockPages& registerShopStockUi(AppExtensions& extensions, ShopServices* shop);

}  // namespace zk
