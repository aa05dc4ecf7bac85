#pragma once

#include <qcoro/qcorotask.h>

namespace zk {

class ErrorReportService;

struct ErrorLogPageDeps {
    ErrorReportService* reports = nullptr;  // the app's error log (outlives every page)
};

// The page of "/error_log" over the error log it is handed.
void registerErrorLogPage(ErrorLogPageDeps deps);

// Uploads the stored error reports after the user confirms, with the app's
// dialogs, busy overlay and toasts (the system page's upload row).
QCoro::Task<> uploadErrorLogsAsked(ErrorReportService& reports);

}  // namespace zk
