// The store capabilities page at start-up: the console row "shop_manage_caps"
// for holders of "settings", and the page it pushes over every shell. The
// pricing area owns the row once it has its own console entries.
#pragma once

#include "core/clock.h"
#include "features/shop_editing/ui/shop_manage_view.h"
#include "models/shop/shop_manage.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ShopServices;

// The row when the user may see it in that store; shop must outlive it.
std::optional<ShopConsoleRow> shopCapsConsoleRow(ShopServices* shop, TimeSource time, const ShopManage& store);
// Completes when the page is left.
QCoro::Task<> openShopCaps(ShopServices* shop, TimeSource time, ShopManage store);

}  // namespace zk
