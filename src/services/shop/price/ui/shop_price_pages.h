// The pricing pages other areas open or fill, and the store console's pricing
// rows. The price page (lists and rules of a store) and the capabilities page
// are opened from the console; the rules page is the price page's second row,
// filled by the area that builds it.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopPricePages : ExtensionBag {
    ShopPricePages() : ExtensionBag(QStringLiteral("shopPricePages")) {}

    // The price page of a store: its price lists and, for store-wide product staff, its rules;
    // completes when it is left.
    Ext<QCoro::Task<>(const ShopManage& store)> price{this, "price"};
    // The store's capabilities page; completes when it is left.
    Ext<QCoro::Task<>(const ShopManage& store)> caps{this, "caps"};
    // The store's price rules page; completes when it is left.
    Ext<QCoro::Task<>(ShopManage store)> rules{this, "rules"};
};

// "shop_manage_price" (shown by shopPriceVisible) and "shop_manage_caps" (store-wide
// "settings"), in that order; pages must outlive them.
QList<ShopConsoleRow> shopPriceConsoleRows(const ShopPricePages& pages);

}  // namespace zk
