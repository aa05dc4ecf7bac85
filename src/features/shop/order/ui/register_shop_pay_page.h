// The payment page's route ("/shop/pay"): a controller per visit over the
// query's "checkoutid" and the hints the checkout hands over, its view, its
// sheets, and the app's life cycle, which holds its poll in the background.
#pragma once

#include "features/shop/order/shop_pay_controller.h"
#include "features/shop/order/ui/shop_pay_view.h"

namespace zk {

class AppLifecycle;

struct ShopPayPageDeps {
    ShopPayDeps pay;  // the sheets, the way out and the toasts are filled here when unset
    AppLifecycle* lifecycle = nullptr;
    ShopPayViewParts view;
};

void registerShopPayPage(ShopPayPageDeps deps);

}  // namespace zk
