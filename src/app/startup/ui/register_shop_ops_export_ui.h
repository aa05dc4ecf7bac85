// The console's data export section over the console's client, the flow
// engine's startable flows and forms, the staff step-up and the system
// browser, which tests replace through ShopOpsExportParts.
#pragma once

#include "core/extension_point.h"
#include "platform/oauth/external_launchers.h"

#include <functional>

class QWidget;

namespace zk {

class AppExtensions;
class FlowDetailPages;
class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct StepUpParts;
struct TimeSource;

struct ShopOpsExportParts : ExtensionBag {
    ShopOpsExportParts() : ExtensionBag(QStringLiteral("shopOpsExportParts")) {}
    // The browser download links open in; empty: the desktop's.
    UrlLauncher browser;
    // The section's page, for the console's registry.
    std::function<QWidget*(QWidget* parent)> page;
};

struct ShopOpsExportUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    FlowDetailPages* flowPages = nullptr;
    const TimeSource* time = nullptr;  // none: the system clock
};

ShopOpsExportParts& registerShopOpsExportUi(AppExtensions& extensions, ShopOpsExportUiDeps deps);

}  // namespace zk
