// The route "/admin/sys/roles" with its controller per visit, and one role's
// allow-list page pushed above it.
#pragma once

#include "features/staff/sys_roles/sys_roles_controller.h"

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct SysRolesPagesDeps {
    std::function<QCoro::Task<Result>()> roles;
    std::function<QList<int>()> myRoles;
    // Read per allow-list page: the step-up dialog joins after the registration.
    std::function<RoleIpsDeps()> roleIps;
    // The editor's paste source; none: the system clipboard.
    std::function<std::optional<QString>()> readClipboard;
    std::function<void(QString text)> copy;
};

void registerSysRolesPages(std::shared_ptr<SysRolesPagesDeps> deps);

// Pushes the allow-list page of a role; the saved texts, or none when it was left.
QCoro::Task<std::optional<QStringList>> openRoleIps(SysRole role, QString myIp, QList<SysRole> mine, RoleIpsDeps deps,
                                                    std::function<std::optional<QString>()> readClipboard);

}  // namespace zk
