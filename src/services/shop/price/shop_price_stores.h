// Where a user may manage prices in a store: the console's pricing row, the
// price lists page and the list editor decide between working store-wide and
// working on some locations by these.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QStringList>

#include <optional>

namespace zk {

// None while "product" is held store-wide; else the locations holding it (maybe none).
std::optional<QStringList> shopPriceStores(const ShopMy& my);
// "product" store-wide, or on at least one location.
bool shopPriceVisible(const ShopMy& my);

}  // namespace zk
