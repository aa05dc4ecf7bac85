/*
 * Wires the fee rules page to its data: rules from a console client, approvals through the launch
 * points, times from the app's clock and category names from the shop's dictionaries. The closures
 * keep the raw pointers they are given, so those objects must outlive the page.
 */
#include "app/startup/ui/register_shop_ops_fee_ui.h"

#include "app/startup/ui/shop_ops_instance_open.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_ops/ui/register_shop_ops_fee.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/shop/kit/shop_category_repo.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"
#include "widgets/kit_ports.h"

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsFeeSection(SysadminRepository* sysadmin, const StepUpParts* stepUp,
                                                           const ShopOpsLaunchPoints* launch, const TimeSource* time,
                                                           FlowDetailPages* flowPages) {
    ShopOpsFeeDeps deps;
    deps.rules = keepCaptures([sysadmin, stepUp]() -> QCoro::Task<QList<AdminShopFeeRule>> {
        // The client is a local of the coroutine, so it lives in the frame until the rules have
        // arrived; each load makes its own.
        AdminShopOpsApi api(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        QList<AdminShopFeeRule> rules = co_await api.feeRules();
        co_return rules;
    });
    bindShopOpsLaunch(deps, launch);
    deps.nowMs = [time] {
        const Clock* clock = time && time->clock ? time->clock : &Clock::system();
        return clock->nowMs();
    };
    // Without instance pages openInstance stays unset instead of becoming a call on a null
    // pointer.
    if (flowPages) {
        deps.openInstance = [flowPages](QString instid) {
            openShopOpsInstance(flowPages, std::move(instid), QStringLiteral("fee rule approval open"));
        };
    }
    // Names are looked up by the id's decimal text, so category 12 is asked for as "12".
    return shopOpsFeePage(std::move(deps), [](qint64 catid) {
        return shopCategoryName(kitPort(kitPorts().dicts), QString::number(catid));
    });
}

}  // namespace zk
