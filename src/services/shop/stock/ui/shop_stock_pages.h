// The store console's stock row, over the stock pages' bag.
#pragma once

#include "services/shop/stock/ui/shop_stock_entries.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_stock_pool.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

// The stock row ("shop_manage_stock", shown with shopStockVisible); pages must outlive it.
QList<ShopConsoleRow> shopStockConsoleRows(const ShopStockPages& pages);

}  // namespace zk
