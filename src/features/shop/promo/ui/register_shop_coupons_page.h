// The buyer's coupons page on "/shop/coupons".
#pragma once

#include "core/clock.h"
#include "features/shop/promo/shop_coupons_controller.h"

#include <memory>

namespace zk {

struct ShopCouponsPageDeps {
    ShopCouponsDeps controller;
    // Keeps the client controller.api points at for as long as the page can open.
    std::shared_ptr<ShopPromoApi> client;
    TimeSource time;
};

void registerShopCouponsPage(ShopCouponsPageDeps deps);

}  // namespace zk
