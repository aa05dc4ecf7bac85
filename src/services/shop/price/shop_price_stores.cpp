/*
 * Both functions rest on the "product" permission: held store-wide it is enough, otherwise at
 * least one location must hold it.
 */
#include "services/shop/price/shop_price_stores.h"

namespace zk {

std::optional<QStringList> shopPriceStores(const ShopMy& my) { return my.locationsWith(QStringLiteral("product")); }

bool shopPriceVisible(const ShopMy& my) {
    if (my.can(QStringLiteral("product"))) return true;
    const std::optional<QStringList> stores = shopPriceStores(my);
    return stores && !stores->isEmpty();
}

}  // namespace zk
