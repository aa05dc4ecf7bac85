// Puts the account link page and its binding under "/main/account_link";
// start-up calls it before the route tree is first read.
#pragma once

#include "features/account/link/account_link_controller.h"

namespace zk {

// deps: what each visit's controller is built with (the confirmation is the page's own when empty).
void registerAccountLinkPage(AccountLinkDeps deps);

}  // namespace zk
