// The checkout's pay method icons: the balance area draws them, so the
// composition root puts them into the storefront's parts.
#pragma once

#include "services/money/balance/pay_method_kind.h"

namespace zk {

struct ShopPayOption;
struct ShopStorefrontParts;

// The kind an option's icon shows: balance with the price's currency, points,
// crypto with the price's symbol (the wallet without one), QR of unknown kind,
// offline for 4 and any other method.
PayMethodKind shopPayKind(const ShopPayOption& option);

// Fills the storefront's payIcon with PayMethodIcon of shopPayKind.
void fillShopPayIcon(ShopStorefrontParts& parts);

}  // namespace zk
