// The console's funds section: its page over a client of its own per page,
// the approval launch points and the flow instance pages its links open.
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class FlowDetailPages;
class SysadminRepository;
struct ShopOpsLaunchPoints;
struct StepUpParts;

struct ShopOpsFundUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read per page
    const ShopOpsLaunchPoints* launch = nullptr;
    FlowDetailPages* flowPages = nullptr;
};

// The section's page for every store.
std::function<QWidget*(QWidget* parent)> shopOpsFundSection(ShopOpsFundUiDeps ui);

}  // namespace zk
