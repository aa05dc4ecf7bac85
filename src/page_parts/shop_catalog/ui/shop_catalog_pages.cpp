/*
 * Builds the catalogue's two console rows, each with a permission test, a title translated when
 * asked for and an action that opens its page.
 */
#include "page_parts/shop_catalog/ui/shop_catalog_pages.h"

#include "core/translator.h"

namespace zk {

QList<ShopCatalogEntry> shopCatalogEntries(const ShopCatalogPages& pages) {
    // Captured as a pointer and tested at the tap, so a page registered after the list was made
    // still opens; until then the tap does nothing.
    const ShopCatalogPages* bag = &pages;
    ShopCatalogEntry search{QStringLiteral("shop_manage_catalog"), AppIcon::libraryBooks,
                            [](const ShopManage& store) { return store.my.can(QStringLiteral("product")); },
                            [] { return zk::tr(QStringLiteral("shopcat_title")); },
                            [bag](const ShopManage& store) {
                                if (bag->openSearch) bag->openSearch(store);
                            }};
    ShopCatalogEntry mine{QStringLiteral("shop_manage_catalog_mine"), AppIcon::cloudUpload,
                          [](const ShopManage& store) { return store.my.can(QStringLiteral("settings")); },
                          [] { return zk::tr(QStringLiteral("shopcat_mine_title")); },
                          [bag](const ShopManage& store) {
                              if (bag->openMine) bag->openMine(store);
                          }};
    return {search, mine};
}

}  // namespace zk
