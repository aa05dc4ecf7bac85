// The instance page "/admin/flow/detail?id=...": each page makes its own
// controller under its own tag in its route scope and keeps it in the live
// pages while it exists.
#pragma once

#include "features/flow/pages/flow_detail_controller.h"
#include "features/flow/pages/ui/flow_detail_view.h"

#include <functional>

namespace zk {

class FlowDetailPages;

// deps is asked once per page (what it holds may join after this call); the
// ports it leaves empty get the window's dialogs, the form page and the sheets.
// The page's header, nodes, timeline and form cards over the registered forms.
FlowDetailViewParts flowDetailViewParts(const FlowRegistries* registries, const FlowZoneNames* zoneNames);

void registerFlowDetailPage(std::function<FlowDetailDeps()> deps, FlowDetailPages* pages);

}  // namespace zk
