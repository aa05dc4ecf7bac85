#pragma once

namespace zk {

// The page of "/error_log"; needs the registered ErrorReportService.
void registerErrorLogPage();

}  // namespace zk
