// The store console's rows of the product area: the product list, the option
// groups and the custom fields, and the product editor other areas open. The
// pages are the product editing area's; it fills the bag's points with their
// openers at start-up.
#pragma once

#include "core/extension_point.h"
#include "models/shop/shop_manage.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopProductPages : ExtensionBag {
    ShopProductPages() : ExtensionBag(QStringLiteral("shopProductPages")) {}

    // The store's product list opened on a tab ("on", "off" and the like).
    Ext<void(const ShopManage& store, const QString& tab)> list{this, "list"};
    // The store's option-group and custom-field libraries, until the page closes.
    Ext<QCoro::Task<>(const ShopManage& store)> optGroups{this, "optGroups"};
    Ext<QCoro::Task<>(const ShopManage& store)> cfields{this, "cfields"};
    // The product editor ("0": a new product); true when it closed after publishing.
    Ext<QCoro::Task<bool>(const ShopManage& store, QString productid)> editor{this, "editor"};
};

struct ShopProductEntry {
    QString key;  // the console row's object name
    AppIcon icon;
    QString perm;  // the store permission the row needs
    std::function<QString()> title;
    std::function<void(const ShopManage& store)> open;  // nothing while its page is not registered
};

// The three rows, in the console's order; pages must outlive them.
QList<ShopProductEntry> shopProductEntries(const ShopProductPages& pages);
// The rows the user may see in that store.
QList<ShopProductEntry> shopProductEntriesFor(const ShopProductPages& pages, const ShopManage& store);

}  // namespace zk
