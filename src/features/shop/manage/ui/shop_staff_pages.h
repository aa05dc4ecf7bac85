// The staff pages as the store's other pages open them: the staff page of a
// store (location "0") or of one location, and the staff sheet's invitation
// for one location, which a location's editor offers. The window phase fills
// both and AppExtensions keeps the bag.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

struct ShopStaffPages : ExtensionBag {
    ShopStaffPages() : ExtensionBag(QStringLiteral("shopStaffPages")) {}

    // Pushes the staff page; ends when it is left.
    Ext<QCoro::Task<>(ShopManage store, QString locationid)> staff{this, "staff"};
    // The invite sheet for one location, with the store's roles read first (a failed read says
    // "sys_load_failed" and opens nothing); true when someone was invited.
    Ext<QCoro::Task<bool>(ShopManage store, ShopLocation location)> invite{this, "invite"};
};

}  // namespace zk
