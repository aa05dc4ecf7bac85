// Puts the balance reading pages and their bindings under "/balance_asset",
// "/balance_entries", "/balance_bill", "/balance_txn" and the Pay shell's
// "/pay/pay_bill" (the bill without its bar, its controller under the tag
// "pay"); start-up calls it before the route tree is first read.
#pragma once

#include "features/balance/balance_read_deps.h"

#include <memory>

namespace zk {

// deps: what each visit is built with. The filter sheet and the date wheel are
// the page's own when left empty.
void registerBalanceReadPages(std::shared_ptr<const BalanceReadDeps> deps);

}  // namespace zk
