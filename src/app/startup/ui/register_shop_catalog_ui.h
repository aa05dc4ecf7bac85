// The shared catalogue at start-up: its search page, product page and add
// sheet, the submit page, the store's submissions (also the route
// "/shop/catalog/mine", which a "shop_catalog" push opens), over one catalogue
// client. Fills the catalogue's bag (which the console rows and the product
// list open), the product editor's catalogue points and the source choice of
// a new product.
#pragma once

#include <functional>

namespace zk {

struct AppExtensions;
struct ShopCatalogPages;
struct ShopEditSlots;
struct ShopProductPages;
struct TimeSource;
class ScanPicker;
class ShopServices;

struct ShopCatalogUiDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;
    // The scanner, once the window phase made it; null: barcodes are typed.
    std::function<ScanPicker*()> scan;
    ShopEditSlots* slots = nullptr;              // the product editor's points to fill
    const ShopProductPages* products = nullptr;  // the product editor the product page opens
};

ShopCatalogPages& registerShopCatalogUi(AppExtensions& extensions, ShopCatalogUiDeps deps);

}  // namespace zk
