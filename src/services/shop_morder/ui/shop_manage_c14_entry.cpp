/*
 * Builds the store console's order, funds and statistics rows, each with a title, a visibility
 * test and an open action. The list holds all three whatever the user's rights; the visibility
 * test is handed along in the row and not run here.
 */
#include "services/shop_morder/ui/shop_manage_c14_entry.h"

#include "core/translator.h"
#include "models/shop_morder/shop_morder.h"

namespace zk {

namespace shop_manage_c14_detail {

std::function<QString()> text(const char* key) {
    return [key] { return zk::tr(QString::fromLatin1(key)); };
}

}  // namespace shop_manage_c14_detail

QList<ShopManageC14Entry> shopManageC14Entries(const ShopMOrderPages& pages) {
    namespace d = shop_manage_c14_detail;
    // The actions keep this address and look at the page when run, so one registered later still
    // opens.
    const ShopMOrderPages* p = &pages;
    return {
        {QStringLiteral("shop_manage_orders"), AppIcon::bill, d::text("shopm_ord_title"), shopMOrdersVisible,
         [p](const ShopManage& store) {
             if (p->orders) p->orders(store);
         }},
        {QStringLiteral("shop_manage_fund"), AppIcon::wallet, d::text("shopm_fund_title"), shopMFundVisible,
         [p](const ShopManage& store) {
             // Ownership is read from the store passed at opening, not fixed when the row is
             // built.
             if (p->fund) p->fund(store, store.my.owner());
         }},
        {QStringLiteral("shop_manage_stats"), AppIcon::insights, d::text("shopm_stats_title"), shopMFundVisible,
         [p](const ShopManage& store) {
             if (p->stats) p->stats(store);
         }},
    };
}

}  // namespace zk
