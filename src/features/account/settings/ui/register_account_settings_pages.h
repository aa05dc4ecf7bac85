// Puts the account settings pages and their bindings under "/main": the hub
// ("/main/settings"), the three bind pages, both passwords, the user name,
// the profile and the phrase. Start-up calls it before the route tree is
// first read; the window's parts (dialogs, the step-up dialog) are found
// through the deps when a page asks.
#pragma once

#include "features/account/settings/account_settings_deps.h"

#include <memory>

namespace zk {


// The deletion's waiting-period sheet (1, 3 or 6 months); none when dismissed.
QCoro::Task<std::optional<int>> pickDeletePeriod();

// deps: what each visit's controller is built with; the sheets, dialogs,
// navigation and refresh icon are the pages' own where left empty.
void registerAccountSettingsPages(std::shared_ptr<const AccountSettingsDeps> deps);

}  // namespace zk
