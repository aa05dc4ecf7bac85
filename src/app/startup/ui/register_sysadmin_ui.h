// The account administration pages of the window phase: their calls over the
// sysadmin repository, the staff step-up, the session's password hasher and
// clipboard guard, and the release requests through the flows.
#pragma once

#include "models/staff/admin/sys_user.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AuthService;
class ClipboardGuard;
class FlowRegistries;
class FlowRepository;
class SysadminRepository;
struct StepUpParts;

struct SysadminUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read at each write (it comes later)
    AuthService* auth = nullptr;          // the session's password hasher
    ClipboardGuard* clipboard = nullptr;
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    // An account's detail; true when something was changed there.
    std::function<QCoro::Task<bool>(qint64 sn, SysUser user, QHash<qint64, QString> roleNames)> openDetail;
};

// Before the route tree is first read.
void registerSysadminUi(SysadminUiDeps deps);

}  // namespace zk
