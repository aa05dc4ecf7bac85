/*
 * Reads a quote's price, keeping the full map in raw, the one field that equality compares.
 */
#include "models/shop_cart/shop_price_breakdown.h"

#include "models/shop/shop_read.h"

namespace zk {

ShopPriceBreakdown ShopPriceBreakdown::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPriceBreakdown out;
    out.raw = rd::map(value);
    out.line = rd::str(rd::at(value, "line"));
    out.currency = rd::str(rd::at(value, "currency"));
    return out;
}

}  // namespace zk
