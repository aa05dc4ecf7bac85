// The product page at "/shop/product" (no sign-in guard: guests may open it).
#pragma once

#include "core/clock.h"

#include <functional>

namespace zk {

class ShopServices;
struct ShopStorefrontParts;

struct ShopProductPageDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;
    const ShopStorefrontParts* parts = nullptr;
    std::function<bool()> signedIn;
    std::function<QString()> lang;
};

void registerShopProductPage(ShopProductPageDeps deps);

}  // namespace zk
