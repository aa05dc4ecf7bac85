// The business licence pages: "/shop/license" (the route's page, its
// submission form pushed above it) over one licence client whose photographs
// come from the window's file picker and go up through the file service.
#pragma once

namespace zk {

class FileService;
class ShopServices;
struct TimeSource;

struct ShopLicenseUiDeps {
    ShopServices* shop = nullptr;
    FileService* files = nullptr;  // null: no photograph uploads
    const TimeSource* time = nullptr;
};

void registerShopLicenseUi(ShopLicenseUiDeps deps);

}  // namespace zk
