// What the shop shell that embeds the home calls: the deps over the shop's
// services (a guest shell passes a signed-in test that answers no) and
// makeShopHomeBody (shop_home_body.h) over them.
#pragma once

#include "features/shop/home/shop_home_body_state.h"

#include <QWidget>

namespace zk {

class ShopServices;

// The home over the shop's instances and the buyer's place (ShopServices::places);
// signedIn as ShopHomeDeps says.
ShopHomeDeps shopHomeDeps(ShopServices& shop, std::function<bool()> signedIn, TimeSource time);

// The home's body with its state, ready to be shown: the body owns the state.
QWidget* makeShopHomeBodyOver(ShopServices& shop, std::function<bool()> signedIn, TimeSource time,
                              QWidget* parent = nullptr);

// The home's page (its frame and bar) with its state, as a shell's tab: the page owns the state.
QWidget* makeShopHomePageOver(ShopServices& shop, std::function<bool()> signedIn, TimeSource time,
                              QWidget* parent = nullptr);

}  // namespace zk
