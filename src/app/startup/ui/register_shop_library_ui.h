// The store's libraries of option groups and custom fields: fills the
// console's "optGroups" and "cfields" points with openers that push the page
// over every shell and end when it closes, so the product editor reloads its
// copy of the library then.
#pragma once

namespace zk {

class DictService;
class ShopServices;
struct ShopProductPages;

// dicts: the category names; null shows a category as "#" and its id.
void registerShopLibraryUi(ShopProductPages& pages, ShopServices* shop, DictService* dicts);

}  // namespace zk
