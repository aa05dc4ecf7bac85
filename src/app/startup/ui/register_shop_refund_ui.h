// The after-sale module at start-up: the buyer order actions "refund" and
// "dispute", the store's refund action on its order page, the after-sale
// tab's card, the application and return address pages, and the pages' bag
// the other after-sale pages fill.
#pragma once

namespace zk {

struct AppExtensions;
class FileService;
class ShopOrderServices;
class ShopServices;
struct ShopRefundPages;
struct TimeSource;

struct ShopRefundUiDeps {
    ShopServices* shop = nullptr;
    ShopOrderServices* orders = nullptr;  // the order the application page titles its lines from
    FileService* files = nullptr;         // where proof pictures go; null uploads none
    const TimeSource* time = nullptr;
};

// Once, before any order page is built and before the order actions adopt
// their points; gives back the pages' bag (empty without a shop).
ShopRefundPages& registerShopC15a(AppExtensions& extensions, ShopRefundUiDeps deps);

}  // namespace zk
