// The price rule pages at start-up: the rules page of a store and the rule
// editor it opens, with the product pick page, the pick lists, the category
// picker and the date-time wheel, over one pricing client. Keeps the pages'
// bag with the app's extensions; the condition page and the simulation sheet
// are the bag's to be filled by the area that builds them.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopPriceRulePages;
class ShopServices;

ShopPriceRulePages& registerShopPriceRulesUi(AppExtensions& extensions, ShopServices* shop);

}  // namespace zk
