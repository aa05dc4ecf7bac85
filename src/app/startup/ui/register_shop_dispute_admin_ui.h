// The platform's dispute queue of the window phase: the route's page over a
// client made on the sysadmin repository and the staff step-up, the review of
// a judgement opened on the flow instance page.
#pragma once

namespace zk {

class FlowDetailPages;
class SysadminRepository;
struct StepUpParts;

struct ShopDisputeAdminUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per client (it comes later)
    FlowDetailPages* flowPages = nullptr;
};

// Before the route tree is first read.
void registerShopDisputeAdminUi(ShopDisputeAdminUiDeps deps);

}  // namespace zk
