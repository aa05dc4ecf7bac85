#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

// The page of "/error_log"; needs the registered ErrorReportService.
void registerErrorLogPage();

// Uploads the stored error reports after the user confirms, with the app's
// dialogs, busy overlay and toasts (the system page's upload row).
QCoro::Task<> uploadErrorLogsAsked();

}  // namespace zk
