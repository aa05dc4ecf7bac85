/*
 * Decides who sees the refunds row and builds the console rows, whose actions call through the
 * pages' bag at the moment they are opened.
 */
#include "services/shop/refund/ui/shop_refund_entries.h"

#include "core/ready_task.h"
#include "core/translator.h"

namespace zk {

bool shopMRefundsVisible(const ShopMy& my) {
    if (my.owner()) return true;
    const QString perm = QStringLiteral("aftersale");
    if (my.can(perm)) return true;
    // No list and an empty list both hide the row.
    const std::optional<QStringList> at = my.locationsWith(perm);
    return at && !at->isEmpty();
}

QList<ShopConsoleRow> shopRefundConsoleRows(const ShopRefundPages& pages) {
    // The lambdas keep this pointer, not a copy, so a page that registers after the rows were
    // built is still found. An unfilled page makes its row a no-op through readyTask(). Titles are
    // translated once, here.
    const ShopRefundPages* p = &pages;
    return {
        {QStringLiteral("shop_manage_refunds"), AppIcon::inventory, zk::tr(QStringLiteral("shopmr_title")),
         [](const ShopManage& store) { return shopMRefundsVisible(store.my); },
         [p](const ShopManage& store) {
             if (!p->storeList) return readyTask();
             return p->storeList(nullptr, store.merchantid, store.my.can(QStringLiteral("settings")), QStringLiteral("pending"));
         }},
        {QStringLiteral("shop_manage_credit"), AppIcon::verifiedUser, zk::tr(QStringLiteral("shopc_title")),
         [](const ShopManage& store) { return store.my.owner(); },
         [p](const ShopManage& store) { return p->credit ? p->credit(nullptr, store.merchantid) : readyTask(); }},
    };
}

}  // namespace zk
