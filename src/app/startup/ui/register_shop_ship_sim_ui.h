// The shipping simulation page at start-up: the opener the template list
// page's calculator button calls for one store.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopServices;
class ShopShipApi;

// Pushes the simulation of a store above every shell; ends when it closes.
using ShopShipSimOpen = std::function<QCoro::Task<>(ShopManage store)>;

// The opener over the shop's calls; api: the shipping client it prices through
// (null: one of its own over the shop's poster). Empty without a shop.
ShopShipSimOpen shopShipSimOpener(ShopServices* shop, ShopShipApi* api = nullptr);

}  // namespace zk
