/*
 * Chooses the price to show by trying three sources in order and returning at the first that
 * yields an amount.
 */
#include "services/shop/cart/shop_pick_price.h"

#include "models/shop/common/shop_values.h"
#include "services/shop/cart/shop_pick_rules.h"

namespace zk {

ShopPickPriceLine shopPickPriceLine(const ShopProductDetail& detail, const QString& qty,
                                    const std::optional<ShopPriceBreakdown>& quote, const QString& quoteKey,
                                    const QString& currentKey, const std::optional<Json>& sku) {
    // A quote whose key differs priced another pick and is passed over. An empty currentKey
    // matches nothing, not even an empty quoteKey.
    if (quote && !currentKey.isEmpty() && quoteKey == currentKey && !quote->line.isEmpty())
        return {quote->line, quote->currency.isEmpty() ? detail.currency : quote->currency, false, false};
    // A quantity that does not read counts as not one.
    const bool each = ShopQty::milli(qty).value_or(0) != 1000;
    const QString unit = shopPickUnitPrice(sku);
    if (!unit.isEmpty()) return {unit, detail.currency, false, each};
    if (!detail.priceMin.isEmpty()) {
        // A minimum of "500" with a maximum of "900" shows 500 marked as from; an equal or empty
        // maximum shows it unmarked.
        const bool from = !detail.priceMax.isEmpty() && detail.priceMax != detail.priceMin;
        return {detail.priceMin, detail.currency, from, each};
    }
    return {};
}

}  // namespace zk
