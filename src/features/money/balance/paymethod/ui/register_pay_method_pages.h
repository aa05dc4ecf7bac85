// Puts the pay method list ("/balance_methods", argument "bank" for cards only)
// and its binding into the route table; start-up calls it before the route
// tree is first read.
#pragma once

#include "features/money/balance/paymethod/pay_method_deps.h"

#include <memory>

namespace zk {

void registerPayMethodPages(std::shared_ptr<const PayMethodPageDeps> deps);

}  // namespace zk
