// The store console's rows of the product area: the product list, the option
// groups and the custom fields, and the product editor other areas open. The
// pages are the product editing area's; it fills the bag's points with their
// openers at start-up, and the console's products group lists these rows.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopProductPages : ExtensionBag {
    ShopProductPages() : ExtensionBag(QStringLiteral("shopProductPages")) {}

    // The store's product list opened on a tab ("on", "off" and the like); completes when it closes.
    Ext<QCoro::Task<>(const ShopManage& store, const QString& tab)> list{this, "list"};
    // The store's option-group and custom-field libraries, until the page closes.
    Ext<QCoro::Task<>(const ShopManage& store)> optGroups{this, "optGroups"};
    Ext<QCoro::Task<>(const ShopManage& store)> cfields{this, "cfields"};
    // The product editor ("0": a new product); true when it closed after publishing.
    Ext<QCoro::Task<bool>(const ShopManage& store, QString productid)> editor{this, "editor"};
};

// "shop_manage_products" (the list on its "on" tab), "shop_manage_optgroups"
// and "shop_manage_cfields", each for holders of "product"; pages must outlive them.
QList<ShopConsoleRow> shopProductConsoleRows(const ShopProductPages& pages);

}  // namespace zk
