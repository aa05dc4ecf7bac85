// The cart page "/shop/cart" over the shop's services, and the same cart as
// the shop shell's tab.
#pragma once

#include "core/rx.h"

class QWidget;

namespace zk {

class ShopServices;
struct TimeSource;

struct ShopCartPageDeps {
    ShopServices* shop = nullptr;
    const TimeSource* time = nullptr;  // the app's; the system's when null
};

void registerShopCartPage(ShopCartPageDeps deps);

// The cart as the shell's tab: each change of reload loads it again. The
// controller lives with the returned widget.
QWidget* makeShopCartTab(const ShopCartPageDeps& deps, const Rx<int>* reload, QWidget* parent);

}  // namespace zk
