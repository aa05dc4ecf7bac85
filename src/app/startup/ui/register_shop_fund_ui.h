// The store funds pages (funds, settlements, the export sheet, statistics),
// opened by the store console's funds and statistics rows, and the staff page
// of the points rules on its route. One funds client and one points client
// are made here for the app's life and handed to the pages.
#pragma once

namespace zk {

struct AppExtensions;
class ShopServices;
class SysadminRepository;
struct ShopFundParts;
struct StepUpParts;
struct TimeSource;

struct ShopFundUiDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;
    const StepUpParts* stepUp = nullptr;  // its dialog is read at each step-up
    SysadminRepository* sysadmin = nullptr;
};

// After the merchant order pages (whose console rows it fills) and before the route tree is read.
ShopFundParts& registerShopFundUi(AppExtensions& extensions, ShopFundUiDeps deps);

}  // namespace zk
