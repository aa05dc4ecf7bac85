/*
 * Gives the dispute queue page a client factory and a way to open a review, then registers the
 * page; the sysadmin repository is a required part, while the step-up may be null.
 */
#include "app/startup/ui/register_shop_dispute_admin_ui.h"

#include "app/startup/startup_part.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_dispute_admin/ui/register_shop_dispute_admin.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"

#include <memory>

namespace zk {

void registerShopDisputeAdminUi(ShopDisputeAdminUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    FlowDetailPages* pages = ui.flowPages;
    auto deps = std::make_shared<ShopDisputeAdminPagesDeps>();
    deps->makeApi = [sysadmin, stepUp] {
        // The verifier is looked up whenever a client is made, so one set after this registration
        // still counts.
        return std::make_shared<AdminShopDisputeApi>(
            adminShopDisputeApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->openReview = [pages](QString instid) {
        runDetached(openFlowDetail(pages, std::move(instid)), QStringLiteral("dispute review open"));
    };
    registerShopDisputeAdminPage(std::move(deps));
}

}  // namespace zk
