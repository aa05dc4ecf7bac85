/*
 * Builds the two store console rows, each joining a title and icon with a visibility test and an
 * action that opens a page.
 */
#include "services/shop/ship/ui/shop_ship_pages.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "models/shop/resource/shop_resource.h"

namespace zk {

QList<ShopConsoleRow> shopShipConsoleRows(const ShopShipPages& pages) {
    // The actions keep this pointer and look the page up when tapped, so a page registered after
    // the rows were built still opens; one not registered completes at once.
    const ShopShipPages* p = &pages;
    return {{QStringLiteral("shop_manage_resources"), AppIcon::meetingRoom, zk::tr(QStringLiteral("shopres_title")),
             [](const ShopManage& store) { return shopResEntryVisible(store.my); },
             [p](const ShopManage& store) { return p->resources ? p->resources(store) : readyTask(); }},
            {QStringLiteral("shop_manage_shiptpl"), AppIcon::localShipping, zk::tr(QStringLiteral("shopship_title")),
             [](const ShopManage& store) { return store.my.can(QStringLiteral("product")); },
             [p](const ShopManage& store) { return p->tpls ? p->tpls(store) : readyTask(); }}};
}

}  // namespace zk
