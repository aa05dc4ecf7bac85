// The storage page's "appcache" category, which the apps area owns: the
// catalogue's box "apps", the notice box "notice" and the local error log
// (the entry "logs" of the box "errrep"). Clearing it erases those and has the
// running services reload their session state from the emptied boxes.
#pragma once

#include "services/files/storage_usage_service.h"

#include <functional>

namespace zk {

class AppsService;
class ErrorReportService;

// log and apps may be null (nothing running to empty or reload); they must
// outlive the source. cleared runs after the boxes were emptied (the notices
// reload their session state); may be empty.
StorageCategorySource appCacheStorageSource(ErrorReportService* log, AppsService* apps,
                                            std::function<void()> cleared = {});

}  // namespace zk
