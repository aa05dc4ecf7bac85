// The console's clients over the sysadmin repository, its sensitive calls
// through the staff step-up dialog.
#pragma once

#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

namespace zk {

class SysadminRepository;
class StepUpVerifier;

// Both must outlive the client; a null verifier lets a plan fail the call.
AdminShopOpsApi adminShopOpsApiOver(SysadminRepository* repository, StepUpVerifier* verifier);
// The dispute client on the same two; its judgement runs through stepUpWrite.
AdminShopDisputeApi adminShopDisputeApiOver(SysadminRepository* repository, StepUpVerifier* verifier);

}  // namespace zk
