// The stock area at start-up: its page bag (the stock log page; the stock page
// comes with the stock pages area) and the store console's stock row.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopStockPages;
struct TimeSource;
class ShopServices;

// Kept among the extensions for the app's life; nothing is filled without a shop.
ShopStockPages& registerShopStockUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time);

}  // namespace zk
