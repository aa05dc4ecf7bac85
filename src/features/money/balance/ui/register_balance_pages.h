// Puts the balance home ("/balance") and the transfer page
// ("/balance_transfer") and their bindings into the route table; start-up
// calls it before the route tree is first read.
#pragma once

#include "features/money/balance/balance_page_deps.h"
#include "services/chat/im/ui/im_avatar.h"

#include <memory>

namespace zk {

struct BalancePagesUiDeps {
    BalancePageDeps page;
    ImAvatarPorts avatars;
};

void registerBalancePages(std::shared_ptr<const BalancePagesUiDeps> deps);

}  // namespace zk
