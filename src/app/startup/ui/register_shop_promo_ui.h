// The buyer's side of promotions: the store promotion block the product and
// store pages embed, the coupon pick sheet the checkout opens (its page wires
// it), and the coupons page "/shop/coupons", over one promotion client.
#pragma once

namespace zk {

class ShopServices;
struct ShopStorefrontParts;
struct TimeSource;

// Fills the storefront's promoBlock and registers "/shop/coupons"; without the
// shop, nothing. Before the route tree is first read.
void registerShopPromoUi(ShopStorefrontParts& storefront, ShopServices* shop, const TimeSource* time);

}  // namespace zk
