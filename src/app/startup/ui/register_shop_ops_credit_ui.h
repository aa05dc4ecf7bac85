// The console's credit section as its registry builds it: the merchant search
// over the credit block, a dispute client per block, the penalty flows through
// the approval launch points and the store's payment-code history page.
#pragma once

#include "page_parts/staff/shop_ops_credit/shop_ops_credit_block_controller.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class SysadminRepository;
struct ShopOpsLaunchPoints;
struct StepUpParts;

struct ShopOpsCreditUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;          // its verifier, read per client
    const ShopOpsLaunchPoints* launch = nullptr;  // none: no penalty flows
    // The merchant's fund page; none: its link opens nothing.
    std::function<QCoro::Task<>(QString merchantid)> openFund;
};

std::function<QWidget*(QWidget* parent)> shopOpsCreditSection(ShopOpsCreditUiDeps deps);

// The same block's deps for a page outside the console (the store moderation's detail).
ShopOpsCreditBlockDeps shopOpsCreditBlockDepsOver(ShopOpsCreditUiDeps deps);

}  // namespace zk
