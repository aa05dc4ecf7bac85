// Small readings of a product detail the product page and the pick share: the
// first in-stock pick of specs, the sale code and the text of a stock hint. The
// pick rules are in services/shop/cart/shop_pick_rules.h.
#pragma once

#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_stock.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// Every dimension id -> the value of the first SKU in stock ("" where it has
// none); empty without dimensions or such a SKU.
QMap<QString, QString> shopFirstInStockPick(const ShopProductDetail& detail);
// "paused", "not_yet", "off_window", "ended", "on", "unavailable" or "soldout".
QString shopDetailSaleCode(const ShopProductDetail& detail, bool locationAvailable);
// "shopstk_hint_sold_out" / "_until", "_left", "_presale", or "" (no hint, or in stock without a detail).
QString shopStockHintText(const std::optional<ShopStockHint>& hint);

}  // namespace zk
