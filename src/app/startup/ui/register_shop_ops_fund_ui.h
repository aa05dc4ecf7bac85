// The console's funds section: its page over a client of its own per page,
// the approval launch points and the flow instance pages its links open.
#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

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
// Pushes the section's page on one store (the credit block's fund link).
std::function<QCoro::Task<>(QString merchantid)> shopOpsFundOpener(ShopOpsFundUiDeps ui);

}  // namespace zk
