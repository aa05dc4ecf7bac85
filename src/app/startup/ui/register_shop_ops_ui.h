// The shop operations console of the window phase: its sections registered in
// their fixed order, and the home over the access summary, asked afresh on
// the console's client.
#pragma once

#include "core/clock.h"

namespace zk {

class AdminShopOpsAccess;
class ClipboardGuard;
class ScreenService;
struct ShopOpsLaunchPoints;
class AdminShopOpsSections;
class SysadminRepository;
struct StepUpParts;

struct ShopOpsUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    AdminShopOpsAccess* access = nullptr;
    AdminShopOpsSections* sections = nullptr;
    ClipboardGuard* clipboard = nullptr;
    ScreenService* screen = nullptr;
    const TimeSource* time = nullptr;
    const ShopOpsLaunchPoints* launch = nullptr;
};

// Before the route tree is first read.
void registerShopOpsUi(ShopOpsUiDeps deps);

}  // namespace zk
