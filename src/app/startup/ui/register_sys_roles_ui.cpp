/*
 * Builds the callbacks the roles pages run on and passes them on in one shared struct. The
 * repository has to be there at registration, while the auth service is held weakly and may go
 * away later. The callbacks read roles and save only when a page calls them.
 */
#include "app/startup/ui/register_sys_roles_ui.h"

#include "app/startup/startup_part.h"
#include "core/snackbar_util.h"
#include "features/staff/sys_roles/ui/register_sys_roles_pages.h"
#include "page_parts/account/step_up/step_up_parts.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/step_up/staff_step_up.h"
#include "services/account/step_up/step_up_verifier.h"
#include "services/chat/im/ui/copyable_id.h"

#include <QPointer>

#include <memory>

namespace zk {

void registerSysRolesUi(SysRolesUiDeps ui) {
    SysadminRepository* sysadmin = &needPart(ui.sysadmin, "appData.sysadmin");
    const StepUpParts* stepUp = ui.stepUp;
    QPointer<AuthService> auth = ui.auth;
    auto deps = std::make_shared<SysRolesPagesDeps>();
    deps->roles = [sysadmin] { return sysadmin->roles(); };
    deps->myRoles = [auth] { return auth ? auth->staffRoles() : QList<int>{}; };
    deps->copy = [](QString text) { CopyableId::copy(text); };
    // The verifier pointer is taken when this factory is called; read during registration it could
    // still be null and would stay null for every later save.
    deps->roleIps = [sysadmin, stepUp] {
        RoleIpsDeps r;
        r.roles = [sysadmin] { return sysadmin->roles(); };
        r.write = staffStepUpWriteOver(sysadmin, stepUp ? stepUp->verifier.get() : nullptr);
        r.toastSuccess = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
        r.toastFailure = [](QString text) { SnackbarUtil::say(text, MessageType::fail); };
        return r;
    };
    registerSysRolesPages(deps);
}

}  // namespace zk
