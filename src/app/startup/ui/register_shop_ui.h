// The shop's window-phase parts: its row of the system page, the storefront's
// bag of parts later areas fill, and the storefront's pages.
#pragma once

#include <functional>

namespace zk {

struct AppExtensions;
struct ShopStorefrontParts;
struct SystemPageParts;
class AuthRouteState;
class ShopServices;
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

}  // namespace zk
