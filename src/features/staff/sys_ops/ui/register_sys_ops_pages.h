// The route "/admin/sys/balance_breaker": the breaker page over a fresh controller per visit.
#pragma once

#include "features/staff/sys_ops/sys_breaker_controller.h"
#include "features/staff/sys_ops/ui/sys_errors_view.h"
#include "features/staff/sys_ops/ui/sys_features_view.h"

#include <functional>

namespace zk {

// ports: read per visit (the step-up dialog joins after the registration); the sheets are filled here.
void registerSysOpsPages(std::function<SysBreakerPorts()> ports);
// "/admin/sys/errors": the error list over ports read per visit.
void registerSysErrorsPage(std::function<SysErrorsPorts()> ports);
// "/admin/sys/features": the feature switches over ports read per visit.
void registerSysFeaturesPage(std::function<SysFeaturesPorts()> ports);

}  // namespace zk
