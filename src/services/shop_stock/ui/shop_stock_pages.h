// The store console's stock row, over the stock pages' bag.
#pragma once

#include "services/shop_stock/ui/shop_stock_entries.h"
#include "models/shop/shop_manage.h"
#include "models/shop/shop_stock_pool.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

struct ShopManageC3Entry {
    QString key;  // the console row's object name
    AppIcon icon;
    std::function<QString()> title;
    std::function<bool(const ShopMy& my)> visible;
    std::function<void(const ShopManage& store)> open;  // nothing while the stock page is not registered
};

// The stock row ("shop_manage_stock", shown with shopStockVisible); pages must outlive it.
QList<ShopManageC3Entry> shopManageC3Entries(const ShopStockPages& pages);

}  // namespace zk
