// The route "/admin/sys/flow": its page and a controller per visit; the editor
// is a plain page above the shells and the node sheet a form sheet, both filled
// into the deps here unless the caller gave its own.
#pragma once

#include "features/flow/pages/flow_defs_controller.h"

#include <memory>

namespace zk {

void registerFlowDefsPage(std::shared_ptr<FlowDefsDeps> deps);

// Pushes the editor over args on the window's navigator; completes when it closes.
QCoro::Task<> openFlowDefEditor(FlowDefEditArgs args, FlowDefEditPorts ports);

}  // namespace zk
