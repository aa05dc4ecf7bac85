// The shipping template pages at start-up: a store's template list (through
// the resident cache), the template editor and its three sheets, over one
// shipping client and the console's store client. Keeps the pages' bag with
// the app's extensions; the store console's shipping row opens it, and the
// list's calculator button opens the simulation given here.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct AppExtensions;
struct ShopManage;
struct ShopShipPages;
struct TimeSource;
class ShopServices;

// sim: the simulation page of a store; none leaves the bag's point empty.
ShopShipPages& registerShopShipUi(AppExtensions& extensions, ShopServices* shop, const TimeSource* time,
                                  std::function<QCoro::Task<>(ShopManage store)> sim = {});

}  // namespace zk
