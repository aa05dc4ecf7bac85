// The chat backup page at its route, one controller per visit.
#pragma once

#include "features/chat/backup/backup_controller.h"

namespace zk {

// The deps as start-up fills them; the page's busy dialog and toasts are the app's own.
void registerBackupPage(BackupDeps deps);

}  // namespace zk
