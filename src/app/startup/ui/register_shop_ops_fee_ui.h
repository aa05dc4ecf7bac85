// The console's fee rules section over the console's client, the approval
// launch points, the app's clock, the shop's category names and the flow
// instance pages.
#pragma once

#include <functional>

class QWidget;

namespace zk {

class FlowDetailPages;
class SysadminRepository;
struct ShopOpsLaunchPoints;
struct StepUpParts;
struct TimeSource;

std::function<QWidget*(QWidget* parent)> shopOpsFeeSection(SysadminRepository* sysadmin, const StepUpParts* stepUp,
                                                           const ShopOpsLaunchPoints* launch, const TimeSource* time,
                                                           FlowDetailPages* flowPages);

}  // namespace zk
