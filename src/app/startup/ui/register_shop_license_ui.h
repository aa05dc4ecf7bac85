// The business licence pages: "/shop/license" (the route's page, its
// submission form pushed above it) over one licence client whose photographs
// come from the window's file picker and go up through the file service; and
// the store console's pay methods and licence rows.
#pragma once

namespace zk {

struct AppExtensions;
class FileService;
class ShopServices;
struct TimeSource;

struct ShopLicenseUiDeps {
    ShopServices* shop = nullptr;
    FileService* files = nullptr;  // null: no photograph uploads
    const TimeSource* time = nullptr;
};

// Needs the console's rows bag (registerShopConsoleRows) first.
void registerShopLicenseUi(AppExtensions& extensions, ShopLicenseUiDeps deps);

}  // namespace zk
