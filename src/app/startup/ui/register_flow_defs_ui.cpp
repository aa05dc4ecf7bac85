#include "app/startup/ui/register_flow_defs_ui.h"

#include "app/startup/app_startup.h"
#include "app/startup/startup_part.h"
#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/flow/pages/ui/register_flow_defs_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_zones.h"
#include "services/account/step_up/step_up_verifier.h"

namespace zk {

namespace register_flow_defs_ui_detail {

QCoro::Task<bool> ask(QString title, QString text, QString confirm) {
    Dialogs* dialogs = windowDialogs();
    if (!dialogs) co_return false;
    ConfirmDialogArgs args{std::move(title), std::move(text), std::move(confirm), {}, true};
    co_return co_await dialogs->confirmDialog(std::move(args));
}

}  // namespace register_flow_defs_ui_detail

void registerFlowDefsUi(FlowDefsUiDeps ui) {
    namespace d = register_flow_defs_ui_detail;
    const FlowServices& flow = needPart(ui.flow, "flow");
    FlowRepository* flows = &needPart(flow.repository, "flow.repository");
    FlowZoneNames* names = &needPart(flow.zoneNames, "flow.zoneNames");
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    auto deps = std::make_shared<FlowDefsDeps>();
    deps->api = [flows, sysadmin, names, stepUp] {
        // Read per page: the step-up dialog joins after this registration.
        return FlowDefsApi::over(flows, sysadmin, names,
                                 staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr));
    };
    deps->zoneNames = names;
    deps->edit.confirmDiscard = [] {
        return d::ask(zk::tr(QStringLiteral("sys_discard_title")), zk::tr(QStringLiteral("sys_discard_desc")),
                      zk::tr(QStringLiteral("flow_discard")));
    };
    deps->edit.confirmDelete = [](QString label) {
        return d::ask(zk::tr(QStringLiteral("flow_node_delete_title")),
                      zk::tr(QStringLiteral("flow_node_delete_desc"), {{QStringLiteral("name"), label}}),
                      zk::tr(QStringLiteral("delete")));
    };
    deps->edit.fail = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
    registerFlowDefsPage(std::move(deps));
}

}  // namespace zk
