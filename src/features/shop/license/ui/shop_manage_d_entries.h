// The store console's rows for the store's pay methods and its business
// licences. The pay methods are the owner's alone; the licences also show to
// whoever holds "settings" for the whole store.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopManageDEntry {
    QString key;  // the console row's object name
    AppIcon icon;
    QStringList permissions;  // any one held store-wide lets a staff member see the row
    std::function<QString()> title;
    // Opens the row's page for the store; ends when it closed.
    std::function<QCoro::Task<>(QString merchantid)> build;

    // The owner, or a staff member holding one of the permissions store-wide.
    bool visibleTo(const ShopMy& my) const;
};

// "shop_manage_paymethod" (the pay methods page in store mode) and "shop_manage_license", made once.
const QList<ShopManageDEntry>& shopManageDEntries();

}  // namespace zk
