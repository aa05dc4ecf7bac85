// What the product editor's stock and sale-limit slots read and write of the
// product: the sale limit under "limit" of the sale map with the scope the
// merchant last chose (kept on the product while every limit is 0), the check
// the editor runs before a save, and whether the stock section stands aside
// for the SKU matrix.
#pragma once

#include "models/shop/common/shop_product_edit.h"
#include "models/shop/common/shop_stock_slots.h"

#include <QString>

#include <optional>

namespace zk {

inline constexpr const char* kShopEditSlotStock = "shop_edit_slot_stock";
inline constexpr const char* kShopEditSlotLimit = "shop_edit_slot_limit";

// The stored limit, or a fresh one of the remembered scope ("product" when none) with all limits 0.
ShopSaleLimit shopSaleLimitOf(const ShopProductEdit& product);
// Stores the limit (none under "limit" when every quantity is 0) and remembers its scope.
void shopSetSaleLimit(ShopProductEdit& product, const ShopSaleLimit& limit);
// The translation key of what is wrong with the stored limit; none without one.
std::optional<QString> shopLimitError(const ShopProductEdit& product);
// A product with options whose dimensions have values sets stock per SKU in the matrix.
bool shopStockPerSku(const ShopProductEdit& product);
// How the product's first SKU takes its stock, its pending change first.
QString shopStockSectionText(const ShopProductEdit& product);
// The smallest quantity step of the product's quantity rule.
QString shopQtyStepOf(const ShopProductEdit& product);
// The message of a key the stock and limit checks give; the key itself when it is none of them.
QString shopStockCheckText(const QString& key);

}  // namespace zk
