// The console's claim queue and risk pages as its sections build them, over
// the console's client, the cached access summary, the window's dialogs,
// secure mode and clipboard, and the approval launch points.
#pragma once

#include "core/clock.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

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
    // The console's order page for a flagged order; none: the cards open nothing.
    std::function<QCoro::Task<>(AdminShopOrderItem order)> openOrder;
};

struct ShopOpsClaimsPages {
    std::function<QWidget*(QWidget* parent)> qr;
    std::function<QWidget*(QWidget* parent)> risk;
};

ShopOpsClaimsPages shopOpsClaimsPages(ShopOpsClaimsUiDeps deps);

}  // namespace zk
