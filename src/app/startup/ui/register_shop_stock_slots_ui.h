// The slot week of a time-slot pool and its slot sheet at start-up, opened
// through ShopSlotPages by the pool editor.
#pragma once

namespace zk {

struct AppExtensions;
struct ShopSlotPages;
struct ShopStockPages;
struct TimeSource;
class ShopServices;

// Kept for the app's life; its point stays empty without a shop.
ShopSlotPages& registerShopStockSlotsUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time);
// The pool editor's way to the week and its slot rule block; slots must outlive stock's points.
void joinShopStockSlots(ShopStockPages& stock, const ShopSlotPages& slots);

}  // namespace zk
