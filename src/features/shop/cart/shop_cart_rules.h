// What the cart page reads off a cart: valid and selected lines, the tick of a
// group and of the whole cart, the totals per unit and the delivery modes.
#pragma once

#include "models/shop/common/shop_cart.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// Valid: no invalid reason. Selected: valid and ticked.
inline bool shopCartValid(const ShopCartItem& item) { return item.invalidReason.isEmpty(); }
inline bool shopCartSelected(const ShopCartItem& item) { return shopCartValid(item) && item.checked; }

// The selected lines of every group, in order; their ids alone.
QList<ShopCartItem> shopCartSelection(const ShopCartList& cart);
QStringList shopCartSelectedIds(const ShopCartList& cart);
// Ticked when there are valid lines and every one is ticked.
bool shopCartAllTicked(const QList<ShopCartItem>& items);
bool shopCartAnyValid(const QList<ShopCartItem>& items);
// The quotes' line amounts of the selected lines, added per unit in the order first seen.
QList<ShopAmount> shopCartTotals(const ShopCartList& cart);
// The group's modes among 1 express, 2 city, 4 pickup, in that order; others are ignored.
QList<qint64> shopCartDeliveryModes(const QList<qint64>& opts);

// How far the line's price moved since it was added (always positive), in the
// current price's unit; none when it did not move or the move is unknown.
std::optional<ShopAmount> shopCartMoveBy(const ShopCartItem& item);

// The cart with the lines of these ids taken out: emptied groups go, the count drops.
ShopCartList shopCartWithout(const ShopCartList& cart, const QStringList& ids);

}  // namespace zk
