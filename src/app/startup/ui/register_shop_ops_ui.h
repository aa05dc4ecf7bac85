// The shop operations console of the window phase: its sections registered in
// their fixed order, the home over the access summary, asked afresh on the
// console's client, the launch of its approval forms, and the statistics body
// the store's statistics page draws.
#pragma once

#include "core/clock.h"
#include "services/staff/shop_ops/admin_shop_ops_builtin.h"

#include <functional>

class QWidget;

namespace zk {

class AdminShopOpsAccess;
class ClipboardGuard;
class FlowDetailPages;
class ScreenService;
class AdminShopOpsSections;
class FlowDetailPages;
class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct ShopOpsLaunchPoints;
struct ShopFundParts;
struct StaffConsolePoints;
struct StepUpParts;
struct TimeSource;

struct ShopOpsUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    AdminShopOpsAccess* access = nullptr;
    AdminShopOpsSections* sections = nullptr;
    // The approval launch: the startable flows and starts, the registered forms.
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    ShopOpsLaunchPoints* launch = nullptr;
    const TimeSource* time = nullptr;  // the dashboard's days; none: the system clock
    ShopFundParts* fundParts = nullptr;  // its statistics body is filled here; none: left alone
    ClipboardGuard* clipboard = nullptr;
    ScreenService* screen = nullptr;
    FlowDetailPages* flowPages = nullptr;  // what the funds' and fee rules' approval links open; none: no link
    std::function<QWidget*(QWidget* parent)> exportsPage;  // the data export section; unset: left out
    const StaffConsolePoints* staffConsole = nullptr;  // the configuration cards' editor link
};

// Before the route tree is first read. bcast: the broadcasts' section, registered last.
void registerShopOpsUi(ShopOpsUiDeps deps, AdminShopOpsBcastPage bcast = {});

}  // namespace zk
