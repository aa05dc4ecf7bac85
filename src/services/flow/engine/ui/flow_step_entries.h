// An instance's steps as entries of the kit's step timeline, the same on
// every flow page: the actor and the action, the node and role, the time and
// the step's comment made readable.
#pragma once

#include "widgets/ui/app_step_timeline.h"

#include <QList>

namespace zk {

struct FlowDetail;
class FlowRegistries;

// One entry per step, in the order of the steps; no entry taps or keys.
QList<AppStepEntry> flowStepEntries(const FlowDetail& detail, const FlowRegistries& registries);

}  // namespace zk
