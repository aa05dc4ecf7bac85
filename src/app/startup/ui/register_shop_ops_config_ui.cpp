#include "app/startup/ui/register_shop_ops_config_ui.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/shop_ops/ui/register_shop_ops_config.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/shop_ops/admin_shop_config_api.h"
#include "routing/staff_console_points.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_page.h"
#include "services/staff/shop_ops/admin_shop_ops_client.h"

#include <memory>

namespace zk {

namespace register_shop_ops_config_ui_detail {

QCoro::Task<QList<AdminShopConfigSeg>> configs(std::shared_ptr<AdminShopOpsApi> api) {
    QList<AdminShopConfigSeg> segments = co_await adminShopConfigs(*api);
    co_return segments;
}

QCoro::Task<std::optional<QList<FlowStartItem>>> startable(FlowRepository* flows) {
    if (!flows) co_return std::nullopt;
    co_return co_await loadStartableFlows(flows);
}

QCoro::Task<bool> start(FlowRepository* flows, StaffStepUpRun stepUp, FlowStartItem item, Json data) {
    if (!flows) co_return false;
    const std::optional<QString> id = co_await startFlow(flows, std::move(stepUp), std::move(item), std::move(data));
    co_return id.has_value();
}

QCoro::Task<bool> openForm(ShopOpsConfigUiDeps deps, QWidget* context, FlowStartItem item, Json initial) {
    const FlowFormSpec* spec = deps.registries ? deps.registries->formOf(item.biztype, item.form) : nullptr;
    if (!spec) co_return false;
    const QString title = item.bizname;
    FlowFormSubmit submit = [deps, item](Json data) {
        // The dialog joins after the pages: read at each start.
        StaffStepUpRun run = staffStepUpOver(deps.sysadmin, deps.stepUp ? deps.stepUp->verifier.get() : nullptr);
        return start(deps.flows, std::move(run), item, std::move(data));
    };
    co_return co_await openFlowForm(context, std::move(initial), std::move(submit), *spec, title);
}

}  // namespace register_shop_ops_config_ui_detail

std::function<QWidget*(QWidget* parent)> shopOpsConfigUiPage(ShopOpsConfigUiDeps ui) {
    namespace d = register_shop_ops_config_ui_detail;
    return [ui](QWidget* parent) {
        ShopOpsConfigDeps deps;
        deps.configs = [ui] {
            return d::configs(std::make_shared<AdminShopOpsApi>(
                adminShopOpsApiOver(ui.sysadmin, ui.stepUp ? ui.stepUp->verifier.get() : nullptr)));
        };
        deps.startable = [flows = ui.flows] { return d::startable(flows); };
        deps.openForm = [ui](QWidget* context, FlowStartItem item, Json initial) {
            return d::openForm(ui, context, std::move(item), std::move(initial));
        };
        if (ui.staffConsole && ui.staffConsole->sysConfigOpener.filled()) {
            const StaffConsolePoints* points = ui.staffConsole;
            deps.openEditor = [points](QString name) { return points->sysConfigOpener(std::move(name)); };
        }
        deps.toast = [](const QString& key) { SnackbarUtil::say(zk::tr(key), MessageType::success); };
        return shopOpsConfigPage(std::move(deps))(parent);
    };
}

}  // namespace zk
