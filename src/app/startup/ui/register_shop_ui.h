// The shop's window-phase parts: its row of the system page, the storefront's
// bag of parts later areas fill, and the storefront's pages.
#pragma once

#include <functional>

namespace zk {

struct AppExtensions;
class AuthRouteState;
struct GuestShellParts;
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
};

ShopStorefrontParts& registerShopUi(AppExtensions& extensions, ShopUiDeps deps);

// The favourites page, and the guest shell's shop home (the shop home's body,
// asked with the shell's signed-in test).
void registerShopFavUi(ShopServices* shop, GuestShellParts& guest, const TimeSource* time);

// The search page and the shop home; signedIn picks the home's scanner route.
void registerShopSearchUi(ShopServices& shop, const TimeSource& time, std::function<bool()> signedIn);

}  // namespace zk
