/*
 * Builds the store console's rows for prices and caps. Each row carries its label, its visibility
 * test and its action as functions, so the label follows the current language and a row does
 * nothing while its page is not registered.
 */
#include "services/shop_price/ui/shop_price_pages.h"

#include "core/translator.h"
#include "services/shop_price/shop_price_stores.h"

namespace zk {

QList<ShopManageC2Entry> shopManageC2Entries(const ShopPricePages& pages) {
    // The actions keep this pointer and not a copy, so a page registered after the list was built
    // is still found, and the bag must outlive the rows.
    const ShopPricePages* p = &pages;
    return {ShopManageC2Entry{QStringLiteral("shop_manage_price"), AppIcon::localOffer,
                              [] { return zk::tr(QStringLiteral("shopr_title")); }, &shopPriceVisible,
                              [p](const ShopManage& store) {
                                  if (p->price) p->price(store);
                              }},
            ShopManageC2Entry{QStringLiteral("shop_manage_caps"), AppIcon::tune,
                              [] { return zk::tr(QStringLiteral("shopcap_title")); },
                              [](const ShopMy& my) { return my.can(QStringLiteral("settings")); },
                              [p](const ShopManage& store) {
                                  if (p->caps) p->caps(store);
                              }}};
}

}  // namespace zk
