// The stock pages other areas open, and the store console's stock row. The
// stock page belongs to the stock pages area; the log page is opened from the
// pool editor. Each is filled when its page registers.
#pragma once

#include "core/extension_point.h"
#include "models/shop/shop_manage.h"
#include "models/shop/shop_stock_pool.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

struct ShopStockPages : ExtensionBag {
    ShopStockPages() : ExtensionBag(QStringLiteral("shopStockPages")) {}

    Ext<void(const ShopManage& store)> stock{this, "stock"};  // pools and the sold-out board
    Ext<void(const ShopManage& store, const ShopStockItem& pool)> log{this, "log"};  // one pool's changes
};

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
