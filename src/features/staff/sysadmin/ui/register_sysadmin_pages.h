// The account administration's routes: "/admin/sys/users" with its list
// controller per visit and the creation page it pushes, and "/admin/attempt".
#pragma once

#include "features/staff/sysadmin/sys_attempt_controller.h"
#include "features/staff/sysadmin/sys_user_create_controller.h"
#include "features/staff/sysadmin/sys_users_controller.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

struct SysadminPagesDeps {
    std::function<QCoro::Task<Result>()> roles;
    std::function<QCoro::Task<Result>(qint64 after)> staff;
    std::function<QCoro::Task<Result>(qint64 sn)> user;
    // An account's detail; true when something was changed there. None: a row opens nothing.
    std::function<QCoro::Task<bool>(qint64 sn, SysUser user, QHash<qint64, QString> roleNames)> openDetail;
    // Read per creation page: the step-up dialog joins after the registration.
    std::function<SysUserCreateDeps()> create;
    std::function<SysAttemptDeps()> attempts;
};

void registerSysadminPages(std::shared_ptr<SysadminPagesDeps> deps);

// Pushes the creation page; true once an account was made and handed over.
QCoro::Task<bool> openSysUserCreate(SysUserCreateDeps deps, const SysUsersController* names);

}  // namespace zk
