// The store console's rows of the merchant order area: the store's orders, its
// funds and its statistics. The pages belong to the order pages and to the
// funds area; each fills its point of the bag when it registers.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopMOrderPages : ExtensionBag {
    ShopMOrderPages() : ExtensionBag(QStringLiteral("shopMOrderPages")) {}

    // The store's order list; completes when it is left.
    Ext<QCoro::Task<>(const ShopManage& store)> orders{this, "orders"};
    // The store's funds; exporting is offered to the owner only.
    Ext<void(const ShopManage& store, bool canExport)> fund{this, "fund"};
    Ext<void(const ShopManage& store)> stats{this, "stats"};
};

// The three rows, in the console's order: "shop_manage_orders" (shopMOrdersVisible),
// "shop_manage_fund" and "shop_manage_stats" (shopMFundVisible); pages must outlive them.
QList<ShopConsoleRow> shopMOrderConsoleRows(const ShopMOrderPages& pages);

}  // namespace zk
