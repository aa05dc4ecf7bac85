// The price rule pages at start-up: the rules page of a store and the rule
// editor it opens, with the product pick page, the pick lists, the category
// picker, the date-time wheel, the condition page and the simulation sheet,
// over one pricing client. Keeps the pages' bag with the app's extensions.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopPriceRulePages;
class ShopServices;

ShopPriceRulePages& registerShopPriceRulesUi(AppExtensions& extensions, ShopServices* shop);

}  // namespace zk
