// The buyer's order pages in the window phase: the order client they share
// and "/shop/orders" and "/shop/order" in place of their placeholders.
#pragma once

#include <functional>

namespace zk {

struct AppExtensions;
struct ShopUiDeps;

// flushSent sends what the payment page left unsent (the sent crypto
// payments); none until the payment area hands it in.
void registerShopOrderUi(AppExtensions& extensions, const ShopUiDeps& deps, std::function<void()> flushSent = {});

}  // namespace zk
