// The checkout page's route ("/shop/checkout"): a controller per visit over the
// route's arguments or query, its view and sheets, and the default end of a
// submit (the payment page with the checkout's payment hints).
#pragma once

#include "features/shop/cart/shop_checkout_controller.h"

#include <functional>

class QWidget;

namespace zk {

// Everything but the sheets and the end of a submit, which the page fills.
struct ShopCheckoutPageDeps {
    ShopCheckoutDeps checkout;
    // The round icon of a pay option's method; none: the rows go without.
    using PayIcon = std::function<QWidget*(const ShopPayOption& option, QWidget* parent)>;
    PayIcon payIcon;
};

void registerShopCheckoutPage(ShopCheckoutPageDeps deps);

}  // namespace zk
