/*
 * Fills the export section's deps and keeps the finished page builder in a parts object owned by
 * the app's extensions. The list and the download link each go through a fresh console client,
 * while a new export is requested by filing a flow form whose submit starts the flow under staff
 * step-up. The raw pointers taken from ui end up in the stored closures, so what they point to has
 * to outlive the page.
 */
#include "app/startup/ui/register_shop_ops_export_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/shop_ops_instance_open.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_ops/ui/register_shop_ops_export.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"
#include "services/staff/shop_ops/shop_ops_form_start.h"

#include <QCoreApplication>

#include <memory>

namespace zk {

namespace register_shop_ops_export_ui_detail {

std::shared_ptr<AdminShopOpsApi> api(SysadminRepository* sysadmin, const StepUpParts* stepUp) {
    // The dialog joins after the pages: read at each call.
    return std::make_shared<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
}

// Takes the client by value, so the coroutine's frame keeps it alive until the answer arrives,
// long after the calling lambda has returned.
QCoro::Task<QList<AdminShopPExport>> exports(std::shared_ptr<AdminShopOpsApi> api) {
    QList<AdminShopPExport> out = co_await api->exports();
    co_return out;
}

QCoro::Task<WriteOutcome<QString>> exportUrl(std::shared_ptr<AdminShopOpsApi> api, QString id) {
    WriteOutcome<QString> outcome = co_await api->exportUrl(std::move(id));
    co_return outcome;
}

}  // namespace register_shop_ops_export_ui_detail

ShopOpsExportParts& registerShopOpsExportUi(AppExtensions& extensions, ShopOpsExportUiDeps ui) {
    namespace d = register_shop_ops_export_ui_detail;
    ShopOpsExportParts& parts = extensions.keep(std::make_unique<ShopOpsExportParts>());
    // Without the repository the parts still come back, but page stays empty, so a caller has to
    // test it before use.
    if (!ui.sysadmin) return parts;
    SysadminRepository* sysadmin = ui.sysadmin;
    const StepUpParts* stepUp = ui.stepUp;
    FlowRepository* flows = ui.flows;
    const FlowRegistries* registries = ui.registries;
    FlowDetailPages* flowPages = ui.flowPages;
    const TimeSource* time = ui.time;
    // The closure below reads browser through this pointer at each click, so a launcher put into
    // the parts after registration takes effect.
    ShopOpsExportParts* kept = &parts;
    ShopOpsExportDeps deps;
    deps.exports = [sysadmin, stepUp] { return d::exports(d::api(sysadmin, stepUp)); };
    // A coroutine lambda finds its captures in the closure, not in its own frame, so the closure
    // must last past the first suspension; hence keepCaptures. No repository gives nullopt, which
    // differs from an empty list of flows.
    deps.startable = keepCaptures([flows]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> {
        if (!flows) co_return std::nullopt;
        co_return co_await loadStartableFlows(flows);
    });
    deps.openForm = keepCaptures([flows, registries, sysadmin, stepUp](FlowStartItem item) -> QCoro::Task<FlowFiled> {
        ShopOpsFormStartDeps f;
        f.forms = registries;
        f.openForm = [](QWidget* context, Json initial, std::function<QCoro::Task<bool>(Json)> submit, FlowFormSpec spec,
                        QString title) {
            return openFlowForm(context, std::move(initial), std::move(submit), std::move(spec), std::move(title));
        };
        f.start = keepCaptures([flows, sysadmin, stepUp](FlowStartItem it,
                                                         Json data) -> QCoro::Task<WriteOutcome<QString>> {
            // With no flow repository the start ends as left, and no request is sent.
            if (!flows) co_return WriteOutcome<QString>::left();
            StepUpVerifier* verifier = stepUp ? stepUp->verifier.get() : nullptr;
            StaffStepUpWrite run = staffStepUpWriteOver(sysadmin, verifier);
            co_return co_await startFlow(flows, std::move(run), std::move(it), std::move(data));
        });
        // The form opens on an empty JSON object and without a context widget.
        auto filing = shopOpsOpenStartForm(std::move(f), nullptr, std::move(item), Json::object());
        const FlowFiled filed = co_await filing;
        co_return filed;
    });
    deps.exportUrl = [sysadmin, stepUp](QString id) { return d::exportUrl(d::api(sysadmin, stepUp), std::move(id)); };
    // Only http and https leave for the browser; the host is the server's to choose.
    deps.openUrl = [kept](QString url) { return ExternalBrowserLauncher::openExternalUrl(url, kept->browser); };
    deps.openInstance = [flowPages](QString instid) {
        openShopOpsInstance(flowPages, std::move(instid), QStringLiteral("export request open"));
    };
    deps.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    deps.nowMs = [time] {
        // Falls back to the system clock both when there is no time source and when its clock is
        // unset.
        const Clock* clock = time && time->clock ? time->clock : &Clock::system();
        return clock->nowMs();
    };
    parts.page = shopOpsExportPage(std::move(deps));
    return parts;
}

}  // namespace zk
