// What the price line of a pick shows: the server's quote while it is for the
// current pick, else the SKU's unit price, else the product's price range.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/cart/shop_price_breakdown.h"

#include <QString>

#include <optional>

namespace zk {

struct ShopPickPriceLine {
    QString amount;  // minor units; "" for an empty line
    QString currency;
    bool from = false;  // the lowest of a range
    bool each = false;  // a unit price while the quantity is not one

    bool isEmpty() const { return amount.isEmpty(); }
    bool operator==(const ShopPickPriceLine&) const = default;
};

// quoteKey: the key of the request the quote priced; currentKey: the current
// request's key, "" while the pick has no SKU.
ShopPickPriceLine shopPickPriceLine(const ShopProductDetail& detail, const QString& qty,
                                    const std::optional<ShopPriceBreakdown>& quote, const QString& quoteKey,
                                    const QString& currentKey, const std::optional<Json>& sku);

}  // namespace zk
