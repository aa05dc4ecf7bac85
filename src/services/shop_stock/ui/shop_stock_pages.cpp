/*
 * Builds the store console's stock row, whose action calls the registered stock page directly.
 */
#include "services/shop_stock/ui/shop_stock_pages.h"

#include "core/translator.h"
#include "services/shop_stock/shop_stock_scope.h"

namespace zk {

QList<ShopManageC3Entry> shopManageC3Entries(const ShopStockPages& pages) {
    // Captured as a pointer so that the action sees the bag's state at the click and not at the
    // time of building.
    const ShopStockPages* p = &pages;
    return {ShopManageC3Entry{QStringLiteral("shop_manage_stock"), AppIcon::inventory,
                              [] { return zk::tr(QStringLiteral("shopstk_title")); }, &shopStockVisible,
                              [p](const ShopManage& store) {
                                  if (p->stock) p->stock(store);
                              }}};
}

}  // namespace zk
