// Puts the balance reading pages and their bindings under "/balance_asset",
// "/balance_entries", "/balance_bill", "/balance_txn" and the Pay shell's
// "/pay/pay_bill" (the bill without its bar, its controller under the tag
// "pay"); start-up calls it before the route tree is first read.
#pragma once

#include "features/money/balance/balance_read_deps.h"
#include "features/money/balance/ui/balance_view_parts.h"

#include <memory>

namespace zk {

// deps: what each visit is built with. The filter sheet and the date wheel are
// the page's own when left empty. storeRow: how the transaction page shows a
// store (the storefront's card); empty: the merchant id as text.
void registerBalanceReadPages(std::shared_ptr<const BalanceReadDeps> deps, BalanceStoreRow storeRow = {});

}  // namespace zk
