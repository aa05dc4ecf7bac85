// The flow instance page and the way other areas open an instance
// (PushTargets::openFlowDetail).
#pragma once

namespace zk {

class SysadminRepository;
class FlowRegistries;
struct FlowServices;
struct PushTargets;
struct StepUpParts;

struct FlowDetailUiDeps {
    const FlowServices* flow = nullptr;
    const FlowRegistries* registries = nullptr;
    SysadminRepository* sysadmin = nullptr;  // the step-up posts
    const StepUpParts* stepUp = nullptr;     // its dialog joins later; read per page
    PushTargets* push = nullptr;
};

void registerFlowDetailUi(FlowDetailUiDeps deps);

}  // namespace zk
