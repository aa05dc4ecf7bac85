// Small readings of a product detail the product page and the pick share: the
// first in-stock pick of specs and the text of a stock hint.
#pragma once

#include "models/shop/shop_detail.h"
#include "models/shop/shop_stock.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// Dimension id -> value of the first SKU in stock; empty without specs or stock.
QMap<QString, QString> shopFirstInStockPick(const ShopProductDetail& detail);
// The SKU whose spec values are all picked (a product without specs: its first SKU), or none.
std::optional<Json> shopPickSku(const ShopProductDetail& detail, const QMap<QString, QString>& specPick);
// "shopstk_hint_sold_out" / "_until", "_left", "_presale", or "" (no hint, or in stock without a detail).
QString shopStockHintText(const std::optional<ShopStockHint>& hint);

}  // namespace zk
