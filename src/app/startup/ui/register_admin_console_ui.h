// The admin console's start-up: its routes over the staff's admin repository.
#pragma once

namespace zk {

class AdminRepository;
class DictService;
class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct StepUpParts;

// Before the route tree is first read.
void registerAdminConsoleUi(AdminRepository* repository);

// The dictionary pages: saves under the staff step-up, flag changes filed
// through the flow engine, the app's dictionary copy reloaded after a save.
struct AdminDictUiDeps {
    AdminRepository* repository = nullptr;
    SysadminRepository* sysadmin = nullptr;  // the step-up's posts
    const StepUpParts* stepUp = nullptr;     // its dialog, read at each save
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    DictService* dicts = nullptr;
};

// Before the route tree is first read.
void registerAdminDictUi(AdminDictUiDeps deps);

}  // namespace zk
