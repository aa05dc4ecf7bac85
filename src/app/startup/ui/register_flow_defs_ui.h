// The flow definitions page of the window phase: its calls over the flow and
// sysadmin repositories, the staff step-up and the window's questions.
#pragma once

namespace zk {

class Registry;
class SysadminRepository;
struct StepUpParts;

struct FlowDefsUiDeps {
    SysadminRepository* sysadmin = nullptr;  // the roles and the step-up's posts
    const StepUpParts* stepUp = nullptr;     // its verifier, read when a page opens (it comes later)
};

// Before the route tree is first read; the flow repository and zone names come from reg.
void registerFlowDefsUi(Registry& reg, FlowDefsUiDeps deps);

}  // namespace zk
