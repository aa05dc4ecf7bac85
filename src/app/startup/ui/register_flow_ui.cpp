#include "app/startup/ui/register_flow_ui.h"

#include "app/startup/app_startup.h"
#include "app/startup/startup_part.h"
#include "services/flow/engine/flow_detail_pages.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/flow/pages/ui/register_flow_desk_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/flow/common/flow_repository.h"
#include "routing/navigation.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/flow/engine/flow_zones.h"
#include "services/push/push_service.h"
#include "services/account/step_up/staff_step_up.h"

#include <QPointer>

namespace zk {

void registerFlowUi(FlowUiDeps deps) {
    auto desk = std::make_shared<FlowTodoDeps>();
    const FlowServices& flow = needPart(deps.flow, "flow");
    desk->repository = &needPart(flow.repository, "flow.repository");
    desk->zoneNames = &needPart(flow.zoneNames, "flow.zoneNames");
    desk->detailPages = flow.detailPages;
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
    desk->stepUp = [sysadmin, stepUp](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body));
    };
    // Back to a page of that instance on the stack, else a new one.
    FlowDetailPages* pages = flow.detailPages;
    desk->ports.openDetail = [pages](const QString& instId) {
        runDetached(openFlowDetail(pages, instId), QStringLiteral("flow detail open"));
    };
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
