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

QCoro::Task<FlowFiled> openForm(ShopOpsConfigUiDeps deps, QWidget* context, FlowStartItem item, Json initial) {
    const FlowFormSpec* spec = deps.registries ? deps.registries->formOf(item.biztype, item.form) : nullptr;
    if (!spec || !deps.flows) co_return FlowFiled::no;
    SysadminRepository* sysadmin = deps.sysadmin;
    const StepUpParts* stepUp = deps.stepUp;
    // The dialog joins after the pages: read at each start. A change sent
    // without an answer is said on the page.
    StaffStepUpWrite run = [sysadmin, stepUp](QString path, Json body) {
        return stepUpWrite(sysadmin, stepUp ? stepUp->verifier.get() : nullptr, std::move(path), std::move(body), {},
                           {}, StaffFailShown::unknownByPage);
    };
    auto filing = fileFlowForm(context, deps.flows, std::move(run), std::move(item), *spec, std::move(initial));
    co_return co_await filing;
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
