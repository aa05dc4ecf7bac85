/*
 * Builds the store console's promotions row and the permission test that decides who sees it.
 */
#include "services/shop_promo/ui/shop_promo_m_pages.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

bool shopPromoCanManage(const ShopMy& my) { return my.can(QStringLiteral("promo")); }

QList<ShopManageC17Entry> shopManageC17Entries(const ShopPromoMPages& pages) {
    const ShopPromoMPages* p = &pages;
    return {ShopManageC17Entry{QStringLiteral("shop_manage_promo"), AppIcon::localOffer,
                               [] { return zk::tr(QStringLiteral("spromo_m_title")); }, &shopPromoCanManage,
                               [p](const ShopManage& store) {
                                   // The page is a coroutine while the row's action returns
                                   // nothing, so it is started detached. The test runs at each
                                   // click, so a page registered later works.
                                   if (p->promos) runDetached(p->promos(store), QStringLiteral("shop promos"));
                               }}};
}

}  // namespace zk
