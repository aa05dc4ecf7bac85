/*
 * Builds the store console's stock row, which looks into the pages bag anew at each opening: an
 * entry filled later counts, and without one the task finishes at once.
 */
#include "services/shop/stock/ui/shop_stock_pages.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "services/shop/stock/shop_stock_scope.h"

namespace zk {

QList<ShopConsoleRow> shopStockConsoleRows(const ShopStockPages& pages) {
    const ShopStockPages* p = &pages;
    return {{QStringLiteral("shop_manage_stock"), AppIcon::inventory, zk::tr(QStringLiteral("shopstk_title")),
             [](const ShopManage& store) { return shopStockVisible(store.my); },
             [p](const ShopManage& store) { return p->stock ? p->stock(store) : readyTask(); }}};
}

}  // namespace zk
