// Opening a store and the store profile at start-up: the page of the route
// "/shop/open" (a plain open through the store client, a template open as a
// clone job through the clone client, the clone wizard, another store's page
// by its link, the verification pages), and the profile editor the console's
// profile row pushes, with its picture upload and translation.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct AppExtensions;
struct TimeSource;
class ShopServices;

struct ShopOpenUiDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;
};

struct ShopOpenUi {
    // The profile editor of a store; completes when it closes.
    std::function<QCoro::Task<>(ShopManage store)> profile;
};

ShopOpenUi registerShopOpenUi(AppExtensions& extensions, ShopOpenUiDeps deps);

}  // namespace zk
