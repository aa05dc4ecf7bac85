// The pricing pages at start-up: the price page the console's "shop_manage_price"
// row opens, the store's price lists, the list editor, its items page and the
// item sheet, over one pricing client; and the capabilities page behind
// "shop_manage_caps". Keeps the pricing pages' bag with the app's extensions;
// the rules page is filled into it by the area that builds it.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopPricePages;
struct TimeSource;
class ShopServices;

ShopPricePages& registerShopPriceUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time);

}  // namespace zk
