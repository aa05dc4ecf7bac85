// The sheets of an account's detail: the block sheet (reason, confirmation,
// write) and the password reset sheet (a one-time password, generated or typed
// in the creation page's box). The handover after a reset is the creation's.
#pragma once

#include "features/staff/sysadmin/sys_user_detail_controller.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class ClipboardGuard;

// True only when it closed after a written block; false when dismissed.
QCoro::Task<bool> showSysBlockSheet(std::shared_ptr<SysBlockSheetState> state);

// The new password for the account named (generated, or typed by the rules),
// none when left; a copy goes through clipboard and leaves it with the sheet.
QCoro::Task<std::optional<QString>> showSysResetSheet(QString name, ClipboardGuard* clipboard = nullptr);

}  // namespace zk
