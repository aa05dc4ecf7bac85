// The shop's window-phase parts: its row of the system page, the storefront's
// bag of parts later areas fill, its listing pieces and its pages.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

class ScanPicker;

struct AppExtensions;
class AuthRouteState;
struct GuestShellParts;
class Registry;
class ShopCardPictures;
class ShopServices;
struct ShopStorefrontParts;
struct SystemPageParts;
class ShellSlot;
struct TimeSource;

// What the storefront's pages are built over.
struct ShopUiDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;
    const ShellSlot* shell = nullptr;  // the main shell the pages show in
    AuthRouteState* routes = nullptr;  // the page a login comes back to
    // The save and send entries under a store's QR card; none: no entries.
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
    // The scanner, asked when a page opens (it is made after these pages); none: no scan buttons.
    std::function<ScanPicker*()> scan;
};

ShopStorefrontParts& registerShopUi(AppExtensions& extensions, ShopUiDeps deps);

// The favourites page, and the guest shell's shop home (the shop home's body,
// asked with the shell's signed-in test).
void registerShopFavUi(ShopServices* shop, GuestShellParts& guest, const TimeSource* time);

// The search page and the shop home; signedIn picks the home's scanner route.
void registerShopSearchUi(ShopServices& shop, const TimeSource& time, std::function<bool()> signedIn);

// What the storefront's pages share: the decoded card pictures, kept for the process.
struct ShopListUi {
    ShopCardPictures* pictures = nullptr;
};

// The card pictures and "/shop/browse"; before the route tree is first read.
ShopListUi registerShopListUi(Registry& reg, ShopServices& shop);

// A payment's store as the storefront's store card (by reference, through the card batcher).
std::function<QWidget*(const QString& merchantid, bool leg)> shopStoreRowOf(ShopServices& shop, const ShopListUi& list);

}  // namespace zk
