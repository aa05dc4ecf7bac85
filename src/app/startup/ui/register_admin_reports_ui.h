// The user reports pane as the consoles host it: over the staff's admin
// repository, the staff step-up and the UGC console's post page (when the
// UGC console filled it).
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class AdminRepository;
class SysadminRepository;
struct AdminUgcPostPages;
struct StepUpParts;

struct AdminReportsUiDeps {
    AdminRepository* repository = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when a pane is made (it comes later)
    const AdminUgcPostPages* posts = nullptr;
};

struct AdminReportPanes {
    // A pane without a UGC client: the post page makes its own.
    std::function<QWidget*(QWidget* parent)> make;
};

AdminReportPanes registerAdminReportsUi(AdminReportsUiDeps deps);

}  // namespace zk
