// The desk's sheets: the zone filter over the controller's zones (it follows
// their load while open) and the list of startable flows.
#pragma once

#include "models/flow/common/flow_zone.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace zk {

class FlowTodoController;

// Key prefix "flow_zone": chips "flow_zone_chip_<zone>" ("" for all zones),
// "flow_zone_none", "flow_zone_loading", "flow_zones_failed", "flow_zones_retry".
QCoro::Task<std::optional<QString>> showFlowZoneFilter(QWidget* context, FlowTodoController& desk);

// Rows "flow_start_<biztype>"; the picked flow, none when closed.
QCoro::Task<std::optional<FlowStartItem>> showFlowStartSheet(QList<FlowStartItem> flows);

// The sheet's content (for pictures and tests).
QWidget* flowStartSheet(const QList<FlowStartItem>& flows);

}  // namespace zk
