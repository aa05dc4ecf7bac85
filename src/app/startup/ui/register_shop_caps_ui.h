// The store capabilities page at start-up: the page the pricing console row
// "shop_manage_caps" pushes over every shell.
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_manage.h"

#include <qcoro/qcorotask.h>

namespace zk {

class ShopServices;

// Completes when the page is left.
QCoro::Task<> openShopCaps(ShopServices* shop, TimeSource time, ShopManage store);

}  // namespace zk
