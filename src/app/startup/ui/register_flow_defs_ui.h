// The flow definitions page of the window phase: its calls over the flow and
// sysadmin repositories, the staff step-up and the window's questions.
#pragma once

namespace zk {

class SysadminRepository;
struct FlowServices;
struct StepUpParts;

struct FlowDefsUiDeps {
    const FlowServices* flow = nullptr;  // the calls and zone names
    SysadminRepository* sysadmin = nullptr;  // the roles and the step-up's posts
    const StepUpParts* stepUp = nullptr;     // its verifier, read when a page opens (it comes later)
};

// Before the route tree is first read.
void registerFlowDefsUi(FlowDefsUiDeps deps);

}  // namespace zk
