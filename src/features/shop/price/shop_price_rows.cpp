/*
 * Builds the price page's rows from the store's kind and the user's rights, with the texts already
 * translated, so another language needs a new call.
 */
#include "features/shop/price/shop_price_rows.h"

#include "core/translator.h"

namespace zk {

QList<ShopPriceHubRow> shopPriceRows(const ShopManage& store, bool rulesOpen) {
    QList<ShopPriceHubRow> rows;
    rows << ShopPriceHubRow{QStringLiteral("shopr_row_lists"), zk::tr(QStringLiteral("shopr_lists")),
                            zk::tr(store.kind == 1 ? QStringLiteral("shopr_lists_hint_p") : QStringLiteral("shopr_lists_hint"))};
    // Both must hold: the right alone adds no row.
    if (rulesOpen && store.my.can(QStringLiteral("product")))
        rows << ShopPriceHubRow{QStringLiteral("shopr_row_rules"), zk::tr(QStringLiteral("shopr_rules")),
                                zk::tr(QStringLiteral("shopr_rules_hint"))};
    return rows;
}

}  // namespace zk
