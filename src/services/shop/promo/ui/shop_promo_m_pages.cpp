/*
 * Wires the permission check and the promotions page into a single console row.
 */
#include "services/shop/promo/ui/shop_promo_m_pages.h"

#include "core/ready_task.h"
#include "core/translator.h"

namespace zk {

bool shopPromoCanManage(const ShopMy& my) { return my.can(QStringLiteral("promo")); }

QList<ShopConsoleRow> shopPromoConsoleRows(const ShopPromoMPages& pages) {
    // promos is looked up at each tap, so a page filled in later still opens.
    const ShopPromoMPages* p = &pages;
    return {{QStringLiteral("shop_manage_promo"), AppIcon::localOffer, zk::tr(QStringLiteral("spromo_m_title")),
             [](const ShopManage& store) { return shopPromoCanManage(store.my); },
             [p](const ShopManage& store) { return p->promos ? p->promos(store) : readyTask(); }}};
}

}  // namespace zk
