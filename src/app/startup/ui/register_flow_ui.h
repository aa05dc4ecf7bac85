// The flow engine's pages: the staff desk and My applications, before the
// route tree is first read.
#pragma once

namespace zk {

class FlowRegistries;
struct FlowServices;
class PushService;
class AdminPendingService;
class SysadminRepository;
class ShellSlot;
struct StepUpParts;

struct FlowUiDeps {
    const FlowServices* flow = nullptr;  // the calls, zone names and live instance pages
    const FlowRegistries* registries = nullptr;
    AdminPendingService* pending = nullptr;  // none: no counts
    SysadminRepository* sysadmin = nullptr;  // the step-up starts
    const StepUpParts* stepUp = nullptr;     // its dialog, read at each start
    PushService* push = nullptr;             // opens the user pages of applications
    const ShellSlot* mainShell = nullptr;
};

void registerFlowUi(FlowUiDeps deps);

}  // namespace zk
