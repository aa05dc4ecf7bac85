// The stock log page at start-up: fills the stock pages' log point, which the
// pool editor opens.
#pragma once

namespace zk {

struct ShopStockPages;
struct TimeSource;
class ShopServices;

// Nothing is filled without a shop.
void registerShopStockLogUi(ShopStockPages& pages, ShopServices* shop, const TimeSource* time);

}  // namespace zk
