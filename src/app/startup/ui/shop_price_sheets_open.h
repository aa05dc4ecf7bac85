// Opening pricing's condition page and simulation sheet: the page pushed
// above every shell over its date wheel, the sheet over the pricing client,
// the store's locations, the product pick page and the date-time wheel. The
// rule editor and the rules page are handed these.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_price.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ShopPriceApi;
class ShopProductApi;

// The confirmed condition; none when the merchant left the page otherwise. A
// "login" condition has nothing to edit and comes back as it is, without a page.
QCoro::Task<std::optional<ShopPriceCond>> openShopPriceCond(ShopPriceCond cond, QList<ShopLocation> locations,
                                                            ShopManage store);
// Completes when the sheet closes; api and products must outlive it.
QCoro::Task<> openShopPriceSim(ShopPriceApi* api, ShopProductApi* products, ShopManage store);

}  // namespace zk
