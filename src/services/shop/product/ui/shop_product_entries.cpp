/*
 * Builds the console rows, whose openers look into the bag only when called. A point filled after
 * the rows were built therefore still works, and an unfilled one answers with readyTask().
 */
#include "services/shop/product/ui/shop_product_entries.h"

#include "core/ready_task.h"
#include "core/translator.h"

namespace zk {

QList<ShopConsoleRow> shopProductConsoleRows(const ShopProductPages& pages) {
    // The lambdas keep this address beyond the call, so they see the bag's current state.
    const ShopProductPages* p = &pages;
    const auto product = [](const ShopManage& store) { return store.my.can(QStringLiteral("product")); };
    return {
        {QStringLiteral("shop_manage_products"), AppIcon::inventory, zk::tr(QStringLiteral("shopp_title")), product,
         [p](const ShopManage& store) { return p->list ? p->list(store, QStringLiteral("on")) : readyTask(); }},
        {QStringLiteral("shop_manage_optgroups"), AppIcon::factCheck, zk::tr(QStringLiteral("shopp_og_title")), product,
         [p](const ShopManage& store) { return p->optGroups ? p->optGroups(store) : readyTask(); }},
        {QStringLiteral("shop_manage_cfields"), AppIcon::tune, zk::tr(QStringLiteral("shopp_cf_title")), product,
         [p](const ShopManage& store) { return p->cfields ? p->cfields(store) : readyTask(); }},
    };
}

}  // namespace zk
