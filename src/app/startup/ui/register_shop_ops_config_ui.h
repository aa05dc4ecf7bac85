// The operations console's configuration section over the console's client,
// the flow engine's startable flows, registered forms and start, and the
// staff consoles' configuration editor.
#pragma once

#include <functional>

class QWidget;

namespace zk {

class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct StaffConsolePoints;
struct StepUpParts;

struct ShopOpsConfigUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    const StaffConsolePoints* staffConsole = nullptr;  // none or unfilled: no editor link
};

// The section's page builder.
std::function<QWidget*(QWidget* parent)> shopOpsConfigUiPage(ShopOpsConfigUiDeps deps);

}  // namespace zk
