#include "app/startup/ui/register_flow_ui.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/flow/ui/register_flow_desk_pages.h"
#include "page_parts/step_up/step_up_parts.h"
#include "repositories/flow/flow_repository.h"
#include "routing/navigation.h"
#include "services/admin_pending/admin_pending_service.h"
#include "services/flow/flow_zones.h"
#include "services/push/push_service.h"
#include "services/step_up/staff_step_up.h"

#include <QPointer>

namespace zk {

namespace register_flow_ui_detail {

// Where the desk opens an instance: the one place to swap for the instance
// page's own opener.
void openFlowInstance(const QString& instId) {
    openRoute(RouteId::adminFlowDetail, {{QStringLiteral("id"), instId}}, std::any(instId));
}

}  // namespace register_flow_ui_detail

void registerFlowUi(FlowUiDeps deps) {
    auto desk = std::make_shared<FlowTodoDeps>();
    desk->repository = &find<FlowRepository>();
    desk->zoneNames = &find<FlowZoneNames>();
    desk->prefs = &KvBox::defaultBox();
    desk->registries = deps.registries;
    if (AdminPendingService* pending = deps.pending) {
        desk->pendingCounts = &pending->counts();
        QPointer<AdminPendingService> p(pending);
        desk->refreshPending = [p](bool force) {
            if (p) runDetached(p->refresh(force), QStringLiteral("flow todo counts"));
        };
    }
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    // The dialog joins after the pages: read at each start.
    desk->stepUp = [sysadmin, stepUp](QString path, Json body, std::function<void(const Result&)> onFail) {
        return runStepUp(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body),
                         std::move(onFail));
    };
    desk->ports.openDetail = &register_flow_ui_detail::openFlowInstance;
    registerFlowTodoPage(desk);

    auto apps = std::make_shared<MyAppsDeps>();
    apps->repository = desk->repository;
    apps->shell = deps.mainShell;
    if (PushService* push = deps.push) {
        QPointer<PushService> p(push);
        apps->openPage = [p](const QString& page) { return p && p->openFlowUserPage(page); };
    }
    registerMyAppsPage(apps);
}

}  // namespace zk
