// Starting an operator action's approval flow with its form's values, and how
// the start ended: started, the verification left, refused for a conflict, or
// not known (the key the start reported, "" for none). Never throws.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/flow/common/flow_zone.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "services/account/step_up/staff_step_up.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

class FlowRepository;

// The flow engine's start: the new instance's id, or none (a refusal reports
// its Result to onFail; a left verification reports nothing).
using ShopOpsFlowStart = std::function<QCoro::Task<std::optional<QString>>(
    FlowStartItem item, Json values, std::function<void(const Result&)> onFail)>;

// The engine's startFlow over the repository and the staff step-up; both outlive it.
ShopOpsFlowStart shopOpsFlowStartOver(FlowRepository* repository, StaffStepUpRun stepUp);

QCoro::Task<std::pair<QString, ShopOpsStartResult>> shopOpsStartFlow(ShopOpsFlowStart start, FlowStartItem item,
                                                                     Json values);

}  // namespace zk
