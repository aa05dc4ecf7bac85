/*
 * Builds the store console's rows for orders, funds and statistics. Each row pairs a visibility
 * test with an opener that looks up its page in the bag when tapped and does nothing if that page
 * isn't set.
 */
#include "services/shop/morder/ui/shop_manage_c14_entry.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "models/shop/morder/shop_morder.h"

namespace zk {

QList<ShopConsoleRow> shopMOrderConsoleRows(const ShopMOrderPages& pages) {
    // The openers capture this pointer, not the pages, so a page registered after the rows were
    // built is still found.
    const ShopMOrderPages* p = &pages;
    return {
        {QStringLiteral("shop_manage_orders"), AppIcon::bill, zk::tr(QStringLiteral("shopm_ord_title")),
         [](const ShopManage& store) { return shopMOrdersVisible(store.my); },
         [p](const ShopManage& store) { return p->orders ? p->orders(store) : readyTask(); }},
        // The funds and statistics pages say nothing when they close: the console reloads at once.
        {QStringLiteral("shop_manage_fund"), AppIcon::wallet, zk::tr(QStringLiteral("shopm_fund_title")),
         [](const ShopManage& store) { return shopMFundVisible(store.my); },
         [p](const ShopManage& store) {
             // Ownership is read from the store passed at the tap, and decides whether exporting
             // is offered.
             if (p->fund) p->fund(store, store.my.owner());
             return readyTask();
         }},
        {QStringLiteral("shop_manage_stats"), AppIcon::insights, zk::tr(QStringLiteral("shopm_stats_title")),
         [](const ShopManage& store) { return shopMFundVisible(store.my); },
         [p](const ShopManage& store) {
             if (p->stats) p->stats(store);
             return readyTask();
         }},
    };
}

}  // namespace zk
