// The data export section's page, built each time the console opens it with a
// controller of its own, which the page owns: closing it drops a late reply.
#pragma once

#include "features/staff/shop_ops/shop_ops_export_controller.h"

#include <functional>

class QWidget;

namespace zk {

std::function<QWidget*(QWidget* parent)> shopOpsExportPage(ShopOpsExportDeps deps);

}  // namespace zk
