/*
 * Collects store heads and chosen coins from a checkout preview into two maps that share the same
 * store keys.
 */
#include "models/shop/order/shop_pay_hints.h"

namespace zk {

ShopPayHints ShopPayHints::fromPreview(const ShopCheckoutPreview& preview) {
    ShopPayHints out;
    for (const ShopCheckoutStore& s : preview.stores) out.stores.insert(s.key(), s.store);
    for (const ShopCheckoutStore& s : preview.stores) {
        if (s.method != 3) continue;
        const std::optional<ShopPayOption> chosen = s.selected();
        // A store with no usable choice is skipped here but keeps its head in stores, so a key
        // there may be absent from crypto.
        if (!chosen || !chosen->price || chosen->price->network.isEmpty()) continue;
        const ShopAmount& price = *chosen->price;
        out.crypto.insert(s.key(), {price.network, price.token.isEmpty() ? QStringLiteral("0") : price.token});
    }
    return out;
}

}  // namespace zk
