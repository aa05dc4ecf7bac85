/*
 * Builds the console's product rows, then narrows them to those the user's permissions in a store
 * allow. A row's open action calls through to the page registered in the bag: the product list is
 * called directly, while the two libraries are tasks started detached under a name.
 */
#include "services/shop/ui/shop_product_entries.h"

#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

namespace shop_product_entries_detail {

// The translation is looked up at each call, not when the row is built. Only the pointer is kept,
// so key must stay alive, as a string literal does.
std::function<QString()> text(const char* key) {
    return [key] { return zk::tr(QString::fromLatin1(key)); };
}

}  // namespace shop_product_entries_detail

QList<ShopProductEntry> shopProductEntries(const ShopProductPages& pages) {
    namespace d = shop_product_entries_detail;
    const QString perm = QStringLiteral("product");
    // The actions keep this address and test the page when run, so a page registered after the
    // rows were built still opens.
    const ShopProductPages* p = &pages;
    return {
        {QStringLiteral("shop_manage_products"), AppIcon::inventory, perm, d::text("shopp_title"),
         [p](const ShopManage& store) {
             if (p->list) p->list(store, QStringLiteral("on"));
         }},
        {QStringLiteral("shop_manage_optgroups"), AppIcon::factCheck, perm, d::text("shopp_og_title"),
         [p](const ShopManage& store) {
             if (p->optGroups) runDetached(p->optGroups(store), QStringLiteral("shop option groups"));
         }},
        {QStringLiteral("shop_manage_cfields"), AppIcon::tune, perm, d::text("shopp_cf_title"),
         [p](const ShopManage& store) {
             if (p->cfields) runDetached(p->cfields(store), QStringLiteral("shop custom fields"));
         }},
    };
}

QList<ShopProductEntry> shopProductEntriesFor(const ShopProductPages& pages, const ShopManage& store) {
    QList<ShopProductEntry> out;
    // The list is a temporary that lives until the loop ends, so its rows can be moved out.
    for (ShopProductEntry& e : shopProductEntries(pages))
        if (store.my.can(e.perm)) out << std::move(e);
    return out;
}

}  // namespace zk
