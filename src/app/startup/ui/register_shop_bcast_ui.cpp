/*
 * Wires the shop broadcast pages to one shared client, whose writes go through the staff step-up.
 * The registry owns the link between pushes and pages: a push hands its broadcast id to the link,
 * and the page's drop hook calls drop on the same link. The returned page holds the build and drop
 * callbacks for the console.
 */
#include "app/startup/ui/register_shop_bcast_ui.h"

#include "app/startup/startup_part.h"
#include "core/clock.h"
#include "core/registry.h"
#include "features/staff/shop_bcast/ui/register_shop_bcast_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "repositories/staff/shop_admin/shop_store_admin_api.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/push/push_service.h"
#include "services/staff/shop_bcast/admin_shop_bcast_link.h"

#include <QPointer>

namespace zk {

AdminShopOpsBcastPage registerShopBcastUi(Registry& reg, ShopBcastUiDeps ui) {
    const TimeSource* time = ui.time;
    AdminShopBcastLink* link = reg.put(std::make_unique<AdminShopBcastLink>(time ? time->clock : nullptr), {}, true);
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    // The dialog is read at each write, not when the console is wired.
    AdminShopBcastApi::StepUp run = [sysadmin, stepUp](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body));
    };
    auto deps = std::make_shared<ShopBcastPagesDeps>();
    deps->api = std::make_shared<AdminShopBcastApi>(&needPart(ui.http, "session.http"), std::move(run));
    deps->link = link;
    HttpProvider* http = &needPart(ui.http, "session.http");
    // Unlike the shared broadcast client, a store client is made anew on each call.
    deps->storeApi = [http] { return std::make_shared<ShopStoreAdminApi>(http); };
    deps->time = time;
    PushTargets* push = ui.push;
    // The flow instance page joins after the console: read when opened.
    deps->openFlow = [push](QString instid) {
        // A flow opened before openFlowDetail is set, or without push targets, does nothing.
        if (push && push->openFlowDetail) push->openFlowDetail(instid);
    };
    // The push targets keep a plain pointer to the link, so the registry must outlive this
    // callback.
    if (push) push->requestShopBcast = [link](const QString& bcastid) { link->request(bcastid); };
    AdminShopOpsBcastPage page;
    std::shared_ptr<const ShopBcastPagesDeps> shared = deps;
    // Sharing deps keeps the clients alive after this function returns.
    page.build = [shared](QWidget*) { return shopBcastListPage(shared); };
    page.drop = [link] { link->drop(); };
    return page;
}

}  // namespace zk
