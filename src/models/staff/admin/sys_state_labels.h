// The short texts the staff pages show for an account's state and a staff
// device's kind.
#pragma once

#include <QString>

namespace zk {

// 1 "sys_state_active", 2 "sys_state_banned", 3 "sys_state_frozen", else "sys_state_other"; translated.
QString userStateLabel(qint64 state);
// 1 "sys_dev_kind_hw", 2 "sys_dev_kind_sw", 3 "sys_dev_kind_web" translated; "-" otherwise.
QString adminKindLabel(qint64 kind);

}  // namespace zk
