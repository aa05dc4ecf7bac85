/*
 * Maps a shop payment option to an icon kind and lends the storefront a function that builds the
 * icon.
 */
#include "app/startup/ui/shop_pay_icon.h"

#include "models/shop/common/shop_cart.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"

namespace zk {

PayMethodKind shopPayKind(const ShopPayOption& option) {
    switch (option.method) {
        // The fiat code goes before the asset: fiat "EUR" with asset "ABC" gives "EUR", an empty
        // fiat gives "ABC", and no price gives an empty string.
        case 1: return PayMethodKind::balance(!option.price ? QString() : !option.price->fiat.isEmpty() ? option.price->fiat : option.price->asset);
        case 2: return PayMethodKind::points();
        case 3:
            if (!option.price || option.price->symbol.isEmpty()) return PayMethodKind::wallet();
            return PayMethodKind::crypto(option.price->symbol, std::nullopt, false);
        case 5: return PayMethodKind::qr(0);
        default: return PayMethodKind::offline();
    }
}

void fillShopPayIcon(ShopStorefrontParts& parts) {
    parts.payIcon = [](const ShopPayOption& option, QWidget* parent) -> QWidget* {
        return new PayMethodIcon(shopPayKind(option), parent);
    };
}

}  // namespace zk
