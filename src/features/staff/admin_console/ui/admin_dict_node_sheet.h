// The sheet in which staff add or edit one dictionary node: its name in every
// offered language, whether it is on, and the flags the rule lets the node's
// layer edit. It checks the flags on confirm and hands the edit back; it
// changes nothing itself.
//
// Object names: "dict_node_sheet", "dict-name-<lang>", "dict-on",
// "dict-flag-type", "dict-flag-type-error", "dict-flag-proof-field" (options
// "dict-flag-proof_<kind>", error "dict-flag-proof-error"), "dict-flag-badge",
// "dict-flag-noexp", "dict-flag-country", "dict-flag-country-clear",
// "dict-flag-registry", "dict-flag-registry-error", "dict-flags-sheet-note",
// "dict-sheet-ok".
#pragma once

#include "features/staff/admin_console/admin_dict_controller.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppFormSheet;
class OverlayHost;

AppFormSheet* makeAdminDictNodeSheet(AdminDictSheetInput input);
// None when dismissed.
QCoro::Task<std::optional<AdminDictEdited>> openAdminDictNodeSheet(AdminDictSheetInput input, OverlayHost* host = nullptr);

}  // namespace zk
