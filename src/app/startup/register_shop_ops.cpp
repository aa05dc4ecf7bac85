#include "app/startup/register_shop_ops.h"

#include "app/startup/register_session.h"
#include "core/registry.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/staff/shop_ops/admin_shop_ops_access.h"

namespace zk {

AdminShopOpsAccess* registerShopOps(Registry& reg, SessionArea& session, SessionHooks& hooks) {
    // The signed-in account, "" when signed out.
    AdminPendingSession* who = session.auth->adminPendingSession();
    AdminShopOpsAccess* access =
        reg.put(std::make_unique<AdminShopOpsAccess>(session.time, [who] { return who ? who->activeSn() : QString(); }),
                {}, true);
    hooks.addSessionEnd(QStringLiteral("shop ops access"), [access](QString) { access->clear(); });
    return access;
}

}  // namespace zk
