// Puts the account switching page ("/main/account_switch") and its binding
// into the route table; the window phase calls it before the route tree is read.
#pragma once

#include "features/account/switch/account_switch_controller.h"
#include "features/account/switch/ui/account_switch_view.h"

namespace zk {

// deps: each visit's controller gets a copy; avatar: the accounts' pictures.
void registerAccountSwitchPage(AccountSwitchDeps deps, AccountAvatarMaker avatar);

}  // namespace zk
