// The store console's rows of the merchant order area: the store's orders, its
// funds and its statistics. The pages belong to the order pages and to the
// funds area; each fills its point of the bag when it registers.
#pragma once

#include "core/extension_point.h"
#include "models/shop/shop_manage.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

struct ShopMOrderPages : ExtensionBag {
    ShopMOrderPages() : ExtensionBag(QStringLiteral("shopMOrderPages")) {}

    Ext<void(const ShopManage& store)> orders{this, "orders"};  // the store's order list
    // The store's funds; exporting is offered to the owner only.
    Ext<void(const ShopManage& store, bool canExport)> fund{this, "fund"};
    Ext<void(const ShopManage& store)> stats{this, "stats"};
};

struct ShopManageC14Entry {
    QString key;  // the console row's object name
    AppIcon icon;
    std::function<QString()> title;
    std::function<bool(const ShopMy& my)> visible;
    std::function<void(const ShopManage& store)> open;  // nothing while its page is not registered
};

// The three rows, in the console's order; pages must outlive them.
QList<ShopManageC14Entry> shopManageC14Entries(const ShopMOrderPages& pages);

}  // namespace zk
