// An account's detail in the user administration as the window opens it: its
// calls over the sysadmin repository, its writes through the staff step-up,
// the restore and release flows, the session's hasher and the clipboard guard.
#pragma once

#include "models/staff/admin/sys_user.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QString>

#include <functional>

namespace zk {

class ClipboardGuard;
class FlowRegistries;
class FlowRepository;
class Registry;
class SysadminRepository;
struct KitPorts;
struct StepUpParts;
struct TimeSource;

struct SysUserDetailUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its dialog is read at each write
    FlowRepository* flows = nullptr;
    const FlowRegistries* registries = nullptr;
    const KitPorts* kit = nullptr;  // the session's password hasher, read at each reset
    ClipboardGuard* clipboard = nullptr;
    const TimeSource* time = nullptr;
};

// Pushes the detail of an account; true when something was changed there. The role
// names are those the opener has read (by id); a role without one reads "#" and the id.
struct SysUserDetailOpener {
    std::function<QCoro::Task<bool>(qint64 sn, SysUser record, QHash<qint64, QString> roleNames)> open;
};

// Puts the opener into the registry; before the route tree is read.
void registerSysUserDetailUi(Registry& registry, SysUserDetailUiDeps deps);

}  // namespace zk
