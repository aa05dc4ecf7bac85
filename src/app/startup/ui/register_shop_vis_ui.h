// The visibility pages and the audience picker: the bag the store console,
// the location editor and the new-store form open them through, and the
// product editor's visibility point.
#pragma once

namespace zk {

struct AppExtensions;
class ImRepository;
class ShopServices;
struct ShopEditSlots;
struct ShopVisPages;

struct ShopVisUiDeps {
    ShopServices* shop = nullptr;
    ImRepository* im = nullptr;      // the picker's friends and groups; null: the picker lists nothing
    ShopEditSlots* slots = nullptr;  // the product editor's; null: not filled
};

ShopVisPages& registerShopVisUi(AppExtensions& extensions, ShopVisUiDeps deps);

}  // namespace zk
