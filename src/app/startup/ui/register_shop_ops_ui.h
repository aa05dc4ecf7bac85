// The shop operations console of the window phase: its sections registered in
// their fixed order, and the home over the access summary, asked afresh on
// the console's client.
#pragma once

namespace zk {

class AdminShopOpsAccess;
class AdminShopOpsSections;
class ClipboardGuard;
class ScreenService;
class SysadminRepository;
struct ShopOpsLaunchPoints;
struct StepUpParts;
struct TimeSource;

struct ShopOpsUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    AdminShopOpsAccess* access = nullptr;
    AdminShopOpsSections* sections = nullptr;
    // The order pages' approval flows, the window's secure mode, the guarded
    // clipboard and the clock of the search's time window.
    const ShopOpsLaunchPoints* launch = nullptr;
    ScreenService* screen = nullptr;
    ClipboardGuard* clipboard = nullptr;
    const TimeSource* time = nullptr;
};

// Before the route tree is first read.
void registerShopOpsUi(ShopOpsUiDeps deps);

}  // namespace zk
