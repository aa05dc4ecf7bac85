// The stores' pay methods page on "/shop/paymethod" (query "merchantid" and,
// for one location, "locationid"; a store's console row opens it with the
// merchantid alone, in store mode), with its add and note sheets over the
// shop's one pay-method client.
#pragma once

#include "core/clock.h"

#include <QString>

namespace zk {

class ShopPayApi;

struct ShopPayMethodPageDeps {
    ShopPayApi* api = nullptr;  // outlives every page; none: the route keeps its placeholder
    TimeSource time;
};

void registerShopPayMethodPage(ShopPayMethodPageDeps deps);

}  // namespace zk
