/*
 * Builds the store console's refunds and credit rows. Their pages are coroutines, so the actions
 * start them detached, and a row does nothing while its page is not registered.
 */
#include "services/shop_refund/ui/shop_refund_entries.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

// Tests from widest to narrowest right: the owner, then the store-wide permission, then the
// permission at one location or more. Someone who holds it at a single location therefore sees the
// row.
bool shopMRefundsVisible(const ShopMy& my) {
    if (my.owner()) return true;
    const QString perm = QStringLiteral("aftersale");
    if (my.can(perm)) return true;
    const std::optional<QStringList> at = my.locationsWith(perm);
    return at && !at->isEmpty();
}

QList<ShopManageC14Entry> shopManageC15aEntries(const ShopRefundPages& pages) {
    const ShopRefundPages* p = &pages;
    return {
        {QStringLiteral("shop_manage_refunds"), AppIcon::inventory, [] { return zk::tr(QStringLiteral("shopmr_title")); },
         shopMRefundsVisible,
         [p](const ShopManage& store) {
             if (!p->storeList) return;
             // Whether the viewer holds "settings" is worked out at the click, from the store
             // passed in, and handed to the page.
             runDetached(p->storeList(nullptr, store.merchantid, store.my.can(QStringLiteral("settings")),
                                      QStringLiteral("pending")),
                         QStringLiteral("shop.refund.console"));
         }},
        {QStringLiteral("shop_manage_credit"), AppIcon::verifiedUser, [] { return zk::tr(QStringLiteral("shopc_title")); },
         [](const ShopMy& my) { return my.owner(); },
         [p](const ShopManage& store) {
             if (p->credit) runDetached(p->credit(nullptr, store.merchantid), QStringLiteral("shop.refund.credit"));
         }},
    };
}

}  // namespace zk
