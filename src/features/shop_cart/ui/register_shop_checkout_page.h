// The checkout page's route ("/shop/checkout"): a controller per visit over the
// route's arguments or query, its view and sheets, and the default end of a
// submit (the payment page with the checkout's payment hints).
#pragma once

#include "features/shop_cart/shop_checkout_controller.h"

namespace zk {

// Everything but the sheets and the end of a submit, which the page fills.
struct ShopCheckoutPageDeps {
    ShopCheckoutDeps checkout;
};

void registerShopCheckoutPage(ShopCheckoutPageDeps deps);

}  // namespace zk
