// The instance page's reject and terminate sheets over their states: shown
// until they close, closed when their action succeeded, held open (no
// outside click, no back) while they send.
//
// Object names: reject "flow_reject_sheet", "flow_reject_comment",
// "flow_reject_code_field" (options "flow_reject_code_..."),
// "flow_reject_code_pick", "flow_reject_code_hint", "flow_reject_submit";
// terminate "flow_terminate_sheet", "flow_terminate_comment",
// "flow_terminate_submit".
#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

class FlowRejectSheet;
class FlowTerminateSheet;

QCoro::Task<> showFlowRejectSheet(FlowRejectSheet& sheet);
QCoro::Task<> showFlowTerminateSheet(FlowTerminateSheet& sheet);

}  // namespace zk
