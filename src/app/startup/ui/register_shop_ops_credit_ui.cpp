/*
 * Assembles the credit block's deps in one helper and hands them out in two forms: wrapped in a
 * page builder for the console's section, and as block deps for a page elsewhere. What is stored
 * are factories, so a client comes into being when a factory runs, not at setup.
 */
#include "app/startup/ui/register_shop_ops_credit_ui.h"

#include "core/ready_task.h"
#include "features/staff/shop_ops/ui/shop_ops_claim_pages.h"
#include "features/staff/shop_ops/ui/shop_ops_credit_view.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"

#include <memory>

namespace zk {

namespace register_shop_ops_credit_ui_detail {

ShopOpsCreditPageDeps pageDeps(ShopOpsCreditUiDeps ui) {
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    // Held by shared pointer, so copies of the page deps refer to one claims object.
    auto claims = std::make_shared<ShopOpsClaimPagesDeps>();
    // The verifier is looked up at each call, so one set after setup is still used.
    claims->makeApi = [sysadmin, stepUp] {
        return std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    bindShopOpsLaunch(claims->base, ui.launch);
    ShopOpsCreditPageDeps deps;
    deps.claims = claims;
    deps.makeDisputeApi = [sysadmin, stepUp] {
        return std::make_shared<AdminShopDisputeApi>(
            adminShopDisputeApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps.openFund = std::move(ui.openFund);
    return deps;
}

}  // namespace register_shop_ops_credit_ui_detail

std::function<QWidget*(QWidget* parent)> shopOpsCreditSection(ShopOpsCreditUiDeps ui) {
    ShopOpsCreditPageDeps deps = register_shop_ops_credit_ui_detail::pageDeps(std::move(ui));
    return [deps](QWidget*) { return shopOpsCreditPage(deps); };
}

ShopOpsCreditBlockDeps shopOpsCreditBlockDepsOver(ShopOpsCreditUiDeps ui) {
    return shopOpsCreditBlockDeps(register_shop_ops_credit_ui_detail::pageDeps(std::move(ui)));
}

}  // namespace zk
