// The price line of a pick on the pick sheet and the product page: a bold
// price in the danger-action colour, or an empty element of no size.
#pragma once

#include "services/shop/cart/shop_pick_price.h"

class QWidget;

namespace zk {

// valueKey becomes the element's object name, also for the empty line.
QWidget* shopPickPrice(const ShopProductDetail& detail, const QString& valueKey, const QString& qty,
                       const std::optional<ShopPriceBreakdown>& quote, const QString& quoteKey,
                       const QString& currentKey, const std::optional<Json>& sku, QWidget* parent = nullptr);

}  // namespace zk
