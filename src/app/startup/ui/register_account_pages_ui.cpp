#include "app/startup/ui/register_account_pages_ui.h"

#include "app/startup/register_session.h"
#include "core/registered_time.h"
#include "features/approval/ui/register_approval_pages.h"
#include "services/auth/auth_service.h"

#include <QPointer>

namespace zk {

void registerApprovalPagesUi(const SessionArea& session, const ShellSlot* mainShell) {
    ApprovalPageDeps deps;
    deps.devices = session.devices;
    deps.signKeys = session.keyAccess;
    QPointer<AuthService> auth(session.auth);
    deps.activeSn = [auth] { return auth && auth->isLoggedIn() ? auth->sn() : QString(); };
    // The registered clock at each tick, so a test's manual time reaches the countdown.
    deps.time = registeredTime();
    deps.shell = mainShell;
    registerApprovalPages(std::move(deps));
}

}  // namespace zk
