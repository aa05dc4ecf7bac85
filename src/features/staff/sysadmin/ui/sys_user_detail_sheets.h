// The sheets of an account's detail: the block sheet (reason, confirmation,
// write), the password reset sheet (a generated one-time password) and the
// handover of the new password after a reset.
#pragma once

#include "features/staff/sysadmin/sys_user_detail_controller.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class ClipboardGuard;

// True only when it closed after a written block; false when dismissed.
QCoro::Task<bool> showSysBlockSheet(std::shared_ptr<SysBlockSheetState> state);

// The new password for the account named, none when left.
QCoro::Task<std::optional<QString>> showSysResetSheet(QString name);

// Shows the new password until its done button; the password is copied only
// through clipboard and leaves the clipboard when the sheet closes.
QCoro::Task<> showSysResetHandover(SysResetHandover handover, ClipboardGuard* clipboard);

}  // namespace zk
