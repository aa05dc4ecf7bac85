/*
 * Offers the funds page in two ways, as a console section and as a call that pushes it for one
 * merchant. Both build their deps with pageDeps and share them, immutable, among the pages they
 * open, while makeApi yields a new client at each call.
 */
#include "app/startup/ui/register_shop_ops_fund_ui.h"

#include "app/startup/ui/shop_ops_instance_open.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_ops/ui/shop_ops_fund_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"

#include <memory>

namespace zk {

namespace register_shop_ops_fund_ui_detail {

std::shared_ptr<const ShopOpsFundPageDeps> pageDeps(const ShopOpsFundUiDeps& ui) {
    auto deps = std::make_shared<ShopOpsFundPageDeps>();
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    deps->makeApi = [sysadmin, stepUp] {
        return std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    bindShopOpsLaunch(deps->base, ui.launch);
    FlowDetailPages* pages = ui.flowPages;
    // Set after the launch binding, so this opener stands whatever the binding put into base.
    deps->base.openFlow = [pages](QString instid) {
        openShopOpsInstance(pages, std::move(instid), QStringLiteral("fund flow open"));
    };
    return deps;
}

}  // namespace register_shop_ops_fund_ui_detail

std::function<QWidget*(QWidget* parent)> shopOpsFundSection(ShopOpsFundUiDeps ui) {
    std::shared_ptr<const ShopOpsFundPageDeps> shared = register_shop_ops_fund_ui_detail::pageDeps(ui);
    return [shared](QWidget*) { return shopOpsFundPage(shared); };
}

std::function<QCoro::Task<>(QString merchantid)> shopOpsFundOpener(ShopOpsFundUiDeps ui) {
    // Built once when the opener is made, not at each push; the verifier is still read late,
    // inside makeApi.
    std::shared_ptr<const ShopOpsFundPageDeps> shared = register_shop_ops_fund_ui_detail::pageDeps(ui);
    return keepCaptures([shared](QString merchantid) -> QCoro::Task<> {
        RootNavigator* nav = rootNavigator();
        // Checked before the page is created, so without a navigator there is no widget left to
        // free.
        if (!nav) co_return;
        co_await nav->pushPlain(QStringLiteral("shop_ops_fund"), {}, shopOpsFundPage(shared, std::move(merchantid)), {});
    });
}

}  // namespace zk
