// The configuration section's page, built each time the console opens it
// with a controller of its own.
#pragma once

#include "features/staff/shop_ops/shop_ops_config_controller.h"

#include <functional>

class QWidget;

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsConfigPage(ShopOpsConfigDeps deps);

}  // namespace zk
