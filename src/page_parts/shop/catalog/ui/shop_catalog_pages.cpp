/*
 * Builds the store console's two catalogue rows, each pairing a permission test with an action
 * that opens a page from the bag.
 */
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"

#include "core/ready_task.h"
#include "core/translator.h"

namespace zk {

QList<ShopConsoleRow> shopCatalogConsoleRows(const ShopCatalogPages& pages) {
    // The actions keep this pointer and look the page up when run, so a page filled in after the
    // rows were built still opens; an unfilled one finishes at once.
    const ShopCatalogPages* bag = &pages;
    return {
        {QStringLiteral("shop_manage_catalog"), AppIcon::libraryBooks, zk::tr(QStringLiteral("shopcat_title")),
         [](const ShopManage& store) { return store.my.can(QStringLiteral("product")); },
         [bag](const ShopManage& store) { return bag->search ? bag->search(store) : readyTask(); }},
        {QStringLiteral("shop_manage_catalog_mine"), AppIcon::cloudUpload, zk::tr(QStringLiteral("shopcat_mine_title")),
         [](const ShopManage& store) { return store.my.can(QStringLiteral("settings")); },
         [bag](const ShopManage& store) { return bag->mine ? bag->mine(store, QString()) : readyTask(); }},
    };
}

}  // namespace zk
