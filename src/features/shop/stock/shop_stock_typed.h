// The whole-number texts of the stock pages as their fields take them: ASCII
// digits only, at most a field's count of them. Anything else is refused, never
// read as another number ("1,5" is no 15, "+5" and "5\0abc" are no 5, a fourth
// digit is no three-digit number).
#pragma once

#include "models/shop/common/shop_stock.h"

#include <QString>

#include <optional>

namespace zk {

// The slot rule editor's capacity field takes at most six digits, as the rule reads it.
inline constexpr int kShopSlotCapDigits = ShopSlotRule::kCapDigits;

// Blanks around allowed; 0 for a blank text, none for one the field refuses.
std::optional<qint64> shopStockWhole(const QString& text, int maxDigits);

}  // namespace zk
