#include "app/startup/ui/register_shop_ops_fund_ui.h"

#include "core/ready_task.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_ops/ui/shop_ops_fund_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"

#include <memory>

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsFundSection(ShopOpsFundUiDeps ui) {
    auto deps = std::make_shared<ShopOpsFundPageDeps>();
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    deps->makeApi = [sysadmin, stepUp] {
        return std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    if (const ShopOpsLaunchPoints* launch = ui.launch) {
        deps->base.canStart = [launch](QString biztype) { return shopOpsCanStart(*launch, std::move(biztype)); };
        deps->base.launch = [launch](QWidget* context, QString biztype,
                                     Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
            if (!launch->launch) return readyTask(std::optional<ShopOpsStartResult>());
            return launch->launch(context, std::move(biztype), std::move(data));
        };
    }
    FlowDetailPages* pages = ui.flowPages;
    deps->base.openFlow = [pages](QString instid) {
        runDetached(openFlowDetail(pages, std::move(instid)), QStringLiteral("fund flow open"));
    };
    std::shared_ptr<const ShopOpsFundPageDeps> shared = deps;
    return [shared](QWidget*) { return shopOpsFundPage(shared); };
}

}  // namespace zk
