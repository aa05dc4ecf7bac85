// The fee rules section's page, built each time the console opens it: a
// controller of its own over the console's client, living in the page.
#pragma once

#include "features/staff/shop_ops/shop_ops_fee_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_fee_view.h"

#include <functional>

class QWidget;

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsFeePage(ShopOpsFeeDeps deps, ShopOpsFeeCategoryName categoryName = {});

}  // namespace zk
