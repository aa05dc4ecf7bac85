// Starting an operator action's approval flow with its form's values, and how
// the start ended: started, the verification left, refused for a conflict, or
// not known (the key the start reported, "" for none). Never throws.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/write_outcome.h"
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

// The flow engine's start: done with the new instance's id, refused, not
// known, or left with the verification.
using ShopOpsFlowStart = std::function<QCoro::Task<WriteOutcome<QString>>(FlowStartItem item, Json values)>;

// The engine's startFlow over the repository and the staff step-up; both outlive it.
ShopOpsFlowStart shopOpsFlowStartOver(FlowRepository* repository, StaffStepUpWrite stepUp);

QCoro::Task<std::pair<QString, ShopOpsStartResult>> shopOpsStartFlow(ShopOpsFlowStart start, FlowStartItem item,
                                                                     Json values);

}  // namespace zk
