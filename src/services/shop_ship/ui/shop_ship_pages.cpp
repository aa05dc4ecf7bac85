/*
 * Builds the store console's rows for resources and shipping templates. Each has its own
 * visibility test, so a viewer may see one without the other, and each starts its page as a
 * detached coroutine.
 */
#include "services/shop_ship/ui/shop_ship_pages.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop_resource/shop_resource.h"

namespace zk {

QList<ShopManageC4Entry> shopManageC4Entries(const ShopShipPages& pages) {
    // The actions look the page up through this pointer when clicked, so registration may come
    // after the rows are built, but the bag must not be destroyed before them.
    const ShopShipPages* p = &pages;
    return {ShopManageC4Entry{QStringLiteral("shop_manage_resources"), AppIcon::meetingRoom,
                              [] { return zk::tr(QStringLiteral("shopres_title")); }, &shopResEntryVisible,
                              [p](const ShopManage& store) {
                                  if (p->resources) runDetached(p->resources(store), QStringLiteral("shop resources"));
                              }},
            ShopManageC4Entry{QStringLiteral("shop_manage_shiptpl"), AppIcon::localShipping,
                              [] { return zk::tr(QStringLiteral("shopship_title")); },
                              [](const ShopMy& my) { return my.can(QStringLiteral("product")); },
                              [p](const ShopManage& store) {
                                  if (p->tpls) runDetached(p->tpls(store), QStringLiteral("shop shipping templates"));
                              }}};
}

}  // namespace zk
