// The shop broadcasts of the window phase: the one broadcast client over the
// staff step-up, the push link start-up owns (a push about a broadcast leaves
// its id there), and the console section's page.
#pragma once

#include "services/staff/shop_ops/admin_shop_ops_builtin.h"

namespace zk {

class HttpProvider;
class Registry;
class SysadminRepository;
struct PushTargets;
struct StepUpParts;
struct TimeSource;

struct ShopBcastUiDeps {
    HttpProvider* http = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per call (it comes later)
    PushTargets* push = nullptr;
    const TimeSource* time = nullptr;
};

// The section's page and drop hook for the console's registration.
AdminShopOpsBcastPage registerShopBcastUi(Registry& reg, ShopBcastUiDeps deps);

}  // namespace zk
