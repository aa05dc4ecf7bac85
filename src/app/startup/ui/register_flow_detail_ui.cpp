#include "app/startup/ui/register_flow_detail_ui.h"

#include "app/startup/app_startup.h"
#include "app/startup/startup_part.h"
#include "core/uncaught_error.h"
#include "features/flow/pages/ui/register_flow_detail_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/flow/engine/flow_registries.h"
#include "services/push/push_service.h"
#include "services/account/step_up/staff_step_up.h"

namespace zk {

void registerFlowDetailUi(FlowDetailUiDeps deps) {
    const FlowServices& flow = needPart(deps.flow, "flow");
    FlowRepository* repository = flow.repository;
    FlowZoneNames* zoneNames = flow.zoneNames;
    const FlowRegistries* registries = deps.registries;
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    registerFlowDetailPage(
        [repository, zoneNames, registries, sysadmin, stepUp] {
            FlowDetailDeps d;
            d.repository = repository;
            d.registries = registries;
            d.zoneNames = zoneNames;
            StepUpVerifier* verifier = stepUp ? stepUp->verifier.get() : nullptr;
            d.stepUp = [sysadmin, verifier](QString path, Json body, QStringList failKeys) {
                return stepUpWrite(sysadmin, verifier, std::move(path), std::move(body), std::move(failKeys));
            };
            return d;
        },
        flow.detailPages);
    if (deps.push) {
        FlowDetailPages* pages = flow.detailPages;
        deps.push->openFlowDetail = [pages](const QString& id) {
            runDetached(openFlowDetail(pages, id), QStringLiteral("flow detail open"));
        };
    }
}

}  // namespace zk
