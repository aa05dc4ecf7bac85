#include "app/startup/ui/register_sys_chain_ui.h"

#include "app/startup/startup_part.h"
#include "core/controller/dialogs.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/staff/sys_chain/ui/register_sys_chain_page.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/staff/chain/sys_chain_repository.h"
#include "services/account/step_up/step_up_verifier.h"

#include <memory>

namespace zk {

void registerSysChainUi(SysChainUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    auto repository = std::make_shared<SysChainRepository>(&needPart(ui.http, "session.http"));
    const StepUpParts* stepUp = ui.stepUp;
    auto deps = std::make_shared<SysChainPagesDeps>();
    deps->api = [repository, sysadmin, stepUp] {
        SysChainApiDeps api;
        api.list = [repository](bool deleted) { return repository->list(deleted); };
        api.run = staffStepUpOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr);
        return api;
    };
    deps->page.confirm = [](QString title, QString content) {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) return readyTask(false);
        ConfirmDialogArgs args{std::move(title), std::move(content), zk::tr(QStringLiteral("delete")), {}, true};
        return dialogs->confirmDialog(std::move(args));
    };
    deps->page.ask = [](QString title, QString content, QString confirmLabel) {
        Dialogs* dialogs = windowDialogs();
        if (!dialogs) return readyTask(false);
        ConfirmDialogArgs args{std::move(title), std::move(content), std::move(confirmLabel), {}, true};
        return dialogs->confirmDialog(std::move(args));
    };
    deps->page.toast = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    deps->onError = [](QString text) { SnackbarUtil::say(text, MessageType::error); };
    registerSysChainPages(deps);
}

}  // namespace zk
