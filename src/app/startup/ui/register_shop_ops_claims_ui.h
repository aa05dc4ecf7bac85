// The console's claim queue and risk pages as its sections build them, over
// the console's client, the cached access summary, the window's dialogs,
// secure mode and clipboard, and the approval launch points.
#pragma once

#include "core/clock.h"

#include <QWidget>

#include <functional>

namespace zk {

class AdminShopOpsAccess;
class ClipboardGuard;
class ScreenService;
class SysadminRepository;
struct ShopOpsLaunchPoints;
struct StepUpParts;

struct ShopOpsClaimsUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per page
    AdminShopOpsAccess* access = nullptr;
    ClipboardGuard* clipboard = nullptr;        // none: nothing is copied
    ScreenService* screen = nullptr;            // none: no secure mode
    const TimeSource* time = nullptr;
    const ShopOpsLaunchPoints* launch = nullptr;  // none: no approval flows
};

struct ShopOpsClaimsPages {
    std::function<QWidget*(QWidget* parent)> qr;
    std::function<QWidget*(QWidget* parent)> risk;
};

ShopOpsClaimsPages shopOpsClaimsPages(ShopOpsClaimsUiDeps deps);

}  // namespace zk
