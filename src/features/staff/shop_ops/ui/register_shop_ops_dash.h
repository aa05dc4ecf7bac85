// The dashboard section's page, built each time the console opens it: a
// controller of its own over the console's client and the device's clock,
// drawn with the shared statistics body.
#pragma once

#include "features/staff/shop_ops/shop_ops_dash_controller.h"

#include <functional>

class QWidget;

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsDashPage(ShopOpsDashDeps deps);

}  // namespace zk
