// The after-sale module at start-up: the buyer order actions "refund" and
// "dispute", the store's refund action on its order page, the after-sale
// tab's card, and the pages' bag: application, return address, refund
// detail, both lists, dispute and credit, with their sheets.
#pragma once

namespace zk {

struct AppExtensions;
class ClipboardGuard;
class FileService;
class ShopOrderServices;
class ShopServices;
struct ShopRefundPages;
struct StartupServices;
struct TimeSource;

struct ShopRefundUiDeps {
    ShopServices* shop = nullptr;
    ShopOrderServices* orders = nullptr;  // the order the application page titles its lines from
    FileService* files = nullptr;         // where proof pictures go; null uploads none
    const TimeSource* time = nullptr;
    // The account, the pay client, and what the evidence and address sheets sign with; null: those sheets do nothing.
    const StartupServices* startup = nullptr;
    ClipboardGuard* clipboard = nullptr;
};

// Once, before any order page is built and before the order actions adopt
// their points; gives back the pages' bag (empty without a shop).
ShopRefundPages& registerShopC15a(AppExtensions& extensions, ShopRefundUiDeps deps);

}  // namespace zk
