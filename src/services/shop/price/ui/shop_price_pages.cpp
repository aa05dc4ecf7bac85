/*
 * Builds the console's pricing rows, each with a visibility test and an opener that returns a
 * finished task when its page is not filled in.
 */
#include "services/shop/price/ui/shop_price_pages.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "services/shop/price/shop_price_stores.h"

namespace zk {

QList<ShopConsoleRow> shopPriceConsoleRows(const ShopPricePages& pages) {
    // The openers keep this address and look the page up on each tap, so a page filled in after
    // the rows were built still opens.
    const ShopPricePages* p = &pages;
    return {{QStringLiteral("shop_manage_price"), AppIcon::localOffer, zk::tr(QStringLiteral("shopr_title")),
             [](const ShopManage& store) { return shopPriceVisible(store.my); },
             [p](const ShopManage& store) { return p->price ? p->price(store) : readyTask(); }},
            {QStringLiteral("shop_manage_caps"), AppIcon::tune, zk::tr(QStringLiteral("shopcap_title")),
             [](const ShopManage& store) { return store.my.can(QStringLiteral("settings")); },
             [p](const ShopManage& store) { return p->caps ? p->caps(store) : readyTask(); }}};
}

}  // namespace zk
