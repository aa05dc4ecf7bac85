/*
 * Puts the whole operations console together at startup. It collects one page builder per section,
 * registers them with the section registry, hands the store's fund pages their statistics body,
 * registers the home page and finally fills the launch points. Little is loaded here: the closures
 * make clients, read the verifier and look up the window when they are used, so parts that join
 * later are still found. The raw pointers they keep must therefore live as long as the console's
 * pages.
 */
#include "app/startup/ui/register_shop_ops_ui.h"

#include "app/startup/startup_part.h"
#include "app/startup/ui/window_parts.h"
#include "app/startup/ui/register_shop_ops_claims_ui.h"
#include "app/startup/ui/register_shop_ops_config_ui.h"
#include "app/startup/ui/register_shop_ops_credit_ui.h"
#include "app/startup/ui/register_shop_ops_fund_ui.h"
#include "app/startup/ui/register_shop_ops_fee_ui.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "core/clock.h"
#include "features/staff/shop_ops/ui/register_shop_ops_dash.h"
#include "features/staff/shop_ops/ui/register_shop_ops_home.h"
#include "app/startup/ui/register_shop_ops_orders_ui.h"
#include "platform/platform_pc.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/display/screen_service.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"
#include "services/staff/shop_ops/admin_shop_ops_builtin.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "core/snackbar_util.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/staff/shop_ops/shop_ops_launch.h"
#include "services/staff/shop_ops/shop_ops_launch_points.h"
#include "services/shop/fund/ui/shop_fund_parts.h"
#include "services/staff/shop_ops/ui/shop_stats_body.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace zk {

namespace register_shop_ops_ui_detail {

// The access object gets a raw client pointer, so this frame owns a share of the client until the
// load is done.
QCoro::Task<std::optional<AdminShopOpsHome>> loadFresh(AdminShopOpsAccess* access, std::shared_ptr<AdminShopOpsApi> api) {
    auto loading = access->load(api.get(), true);
    std::optional<AdminShopOpsHome> home = co_await loading;
    co_return home;
}

// The orders section's pages over a client of their own per page.
std::shared_ptr<ShopOpsOrdersPagesDeps> ordersDeps(const ShopOpsUiDeps& ui, SysadminRepository* sysadmin,
                                                   AdminShopOpsAccess* access) {
    auto deps = std::make_shared<ShopOpsOrdersPagesDeps>();
    const StepUpParts* stepUp = ui.stepUp;
    // Called for each page or sheet that needs a client; the verifier is read then, and is null as
    // long as there is none.
    deps->api = [sysadmin, stepUp] {
        return std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->access = access;
    deps->launch = ui.launch;
    deps->time = ui.time;
    // Held weakly, as a page may ask after the screen service is gone. It then gets a release that
    // does nothing, so callers can run the result without testing it.
    deps->holdSecure = [screen = QPointer<ScreenService>(ui.screen)](QString tag, std::function<bool()> alive)
        -> std::function<void()> {
        if (!screen) return [] {};
        // The release closure shares ownership of the hold, so the hold lasts at least as long as
        // somebody can still release it.
        std::shared_ptr<ScreenHold> hold = screen->holdSecure(tag, std::move(alive));
        return [hold] {
            if (hold) hold->release();
        };
    };
    deps->copy = [clipboard = QPointer<ClipboardGuard>(ui.clipboard)](QString text) {
        if (clipboard) clipboard->copy(text);
    };
    // The host joins with the window, after the pages are set: reached when used.
    deps->saveFile = [](QByteArray bytes, QString name) -> QCoro::Task<QString> {
        QPointer<PlatformPC> host(windowHost());
        // Thrown inside a coroutine, so the error reaches the caller at its co_await, not at the
        // call; no empty name is returned that could pass for a saved file.
        if (!host) throw std::runtime_error("no host to save the file");
        co_return co_await host->saveFile(std::move(bytes), std::move(name));
    };
    return deps;
}

QCoro::Task<std::pair<QString, ShopOpsStartResult>> start(FlowRepository* flows, StaffStepUpWrite stepUp,
                                                          FlowStartItem item, Json data) {
    // Read before item is moved into startFlow below; afterwards its fields could no longer be
    // relied on.
    const bool stepup = item.stepup;
    const WriteOutcome<QString> started =
        co_await startFlow(flows, std::move(stepUp), std::move(item), std::move(data));
    // A left verification has no failure, so no key.
    co_return shopOpsStartOutcome(started.isDone(), started.isDone() ? QString() : started.failure().key(), stepup);
}

// Bundles what a launch needs: the flows that may be started, the form, the start itself, and a
// check that the page is still there. The pointers are copied into the closures and have to
// outlive the launch points.
ShopOpsLaunchDeps launchDeps(FlowRepository* flows, const FlowRegistries* registries, SysadminRepository* sysadmin,
                             const StepUpParts* stepUp) {
    ShopOpsLaunchDeps deps;
    deps.forms = registries;
    deps.startable = keepCaptures([flows]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
        if (!flows) co_return std::nullopt;
        co_return co_await loadStartableFlows(flows);
    });
    deps.starter = keepCaptures([flows, sysadmin, stepUp](FlowStartItem item,
                                             Json data) -> QCoro::Task<std::pair<QString, ShopOpsStartResult>> {
        // With no flow repository the outcome is unsure with an empty string, and no verification
        // is begun.
        if (!flows) co_return std::pair<QString, ShopOpsStartResult>{QString(), ShopOpsStartResult::unsure};
        // The dialog joins after the pages: read at each start. A start without
        // an answer is said once, by the launch ("shopops_start_unsure").
        StaffStepUpWrite run =
            staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, StaffFailShown::unknownByPage);
        co_return co_await start(flows, std::move(run), std::move(item), std::move(data));
    });
    deps.openForm = [](QWidget* context, Json initial, std::function<QCoro::Task<bool>(Json)> submit, FlowFormSpec spec,
                       QString title) {
        return openFlowForm(context, std::move(initial), std::move(submit), std::move(spec), std::move(title));
    };
    // Gives a test the launch can repeat after each wait. Started from a page, it turns false once
    // that page is destroyed; started with a null context, it stays true, because there is no page
    // to lose. The given flag is needed since a QPointer looks the same, null, in both cases.
    deps.watch = [](QWidget* context) -> std::function<bool()> {
        const QPointer<QWidget> page(context);
        const bool given = context != nullptr;
        return [page, given] { return !given || !page.isNull(); };
    };
    // The launch passes a text key and a bare number; translation and the cast to MessageType
    // happen here.
    deps.toast = [](const QString& key, int kind) { SnackbarUtil::say(zk::tr(key), MessageType(kind)); };
    return deps;
}

// The store's statistics page draws the console's body with its own options.
QWidget* statsBody(ShopStatsBodyArgs args, QWidget* parent) {
    ShopStatsBodyOptions o;
    o.refresh = std::move(args.refresh);
    o.keyPrefix = std::move(args.keyPrefix);
    o.showBuyers = args.showBuyers;
    o.showMedians = args.showMedianTimes;
    o.header = args.header;
    return new ShopStatsBody(args.stats, std::move(o), parent);
}

}  // namespace register_shop_ops_ui_detail

// The order matters at the end: the pages are all set before they go to the registry, and the
// launch points are filled last, after the sections have taken their pointer to them.
void registerShopOpsUi(ShopOpsUiDeps ui, AdminShopOpsBcastPage bcast) {
    namespace d = register_shop_ops_ui_detail;
    // These three are required and are used below without further null tests; the other pointers
    // in ui may be absent.
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    AdminShopOpsAccess* access = &needPart(ui.access, "shop ops access");
    AdminShopOpsSections* sections = &needPart(ui.sections, "extensions.shopOpsSections");
    AdminShopOpsPages pages;
    pages.config = shopOpsConfigUiPage({sysadmin, ui.stepUp, ui.flows, ui.registries, ui.staffConsole});
    // The search page and the claims pages' order link share this one object, so an order opens
    // with the same deps from either place.
    std::shared_ptr<const ShopOpsOrdersPagesDeps> orders = d::ordersDeps(ui, sysadmin, access);
    pages.orders = [orders](QWidget* parent) { return shopOpsOrderSearchPage(orders, parent); };
    ShopOpsClaimsPages claims = shopOpsClaimsPages(
        ShopOpsClaimsUiDeps{ui.sysadmin, ui.stepUp, access, ui.clipboard, ui.screen, ui.time, ui.launch,
                            [orders](AdminShopOrderItem o) { return openShopOpsOrder(orders, o.merchantid, o.orderid); }});
    pages.qr = std::move(claims.qr);
    pages.risk = std::move(claims.risk);
    const StepUpParts* stepUp = ui.stepUp;
    const TimeSource* time = ui.time;
    pages.rules = shopOpsFeeSection(sysadmin, stepUp, ui.launch, time, ui.flowPages);
    ShopOpsDashDeps dash;
    dash.dashboard = keepCaptures([sysadmin, stepUp](QString from, QString to) -> QCoro::Task<ShopStats> {
        // Lives in the coroutine's frame, so it is still there when the statistics arrive.
        AdminShopOpsApi api(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        ShopStats stats = co_await api.dashboard(std::move(from), std::move(to));
        co_return stats;
    });
    dash.now = [time] {
        const Clock* clock = time && time->clock ? time->clock : &Clock::system();
        return QDateTime::fromMSecsSinceEpoch(clock->nowMs());
    };
    pages.dash = shopOpsDashPage(std::move(dash));
    // Used twice: for the section itself and for the opener behind the credit block's fund link,
    // so both reach the same repository and launch points.
    const ShopOpsFundUiDeps fund{sysadmin, stepUp, ui.launch, ui.flowPages};
    pages.fund = shopOpsFundSection(fund);
    pages.credit = shopOpsCreditSection(ShopOpsCreditUiDeps{sysadmin, stepUp, ui.launch, shopOpsFundOpener(fund)});
    // Built elsewhere and just passed on.
    pages.exports = ui.exportsPage;
    registerAdminShopOpsSections(*sections, pages, bcast);
    if (ui.fundParts) ui.fundParts->statsBody = &d::statsBody;
    auto deps = std::make_shared<ShopOpsHomePagesDeps>();
    deps->sections = sections;
    // Each load of the home page makes a new client, which is handed to the coroutine and let go
    // when it ends.
    deps->load = [sysadmin, stepUp, access] {
        auto api = std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
        return d::loadFresh(access, std::move(api));
    };
    registerShopOpsHomePage(std::move(deps));
    // Pages that were given this pointer earlier see the filled functions, because they read the
    // launch points when asked. With none, launching stays unavailable and the rest of the console
    // is still registered.
    if (ui.launch) fillShopOpsLaunchPoints(*ui.launch, d::launchDeps(ui.flows, ui.registries, sysadmin, stepUp));
}

}  // namespace zk
