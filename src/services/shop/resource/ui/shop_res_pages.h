// What the bookable resources area offers the store console and takes from
// it: the resources page of a store and the staff pages' bookable switch
// (filled by the resources area), and the console's opening-hours page over a
// schedule source (filled by the store console), which the resource editor's
// schedule row opens; until it is filled the row stays hidden.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_staff.h"
#include "services/shop/places/shop_hours_source.h"

#include <QList>
#include <QMargins>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

// The bookable switch of one staff member.
struct ShopStaffBookableTileArgs {
    QString rowKey;  // "shopres_bookable_owner" on the staff page, "shopres_bookable" in a member's sheet
    QMargins insets = QMargins(0, 4, 0, 4);
    ShopManage store;
    ShopStaff member;                 // the owner as ShopPerson::asStaff
    QList<ShopLocation> locations;    // the store's, as the console page loaded them
    std::function<void()> onChanged;  // after a switch that worked
};

struct ShopResPages : ExtensionBag {
    ShopResPages() : ExtensionBag(QStringLiteral("shopResPages")) {}

    // A store's resources page; completes when it is left.
    Ext<QCoro::Task<>(ShopManage store)> resources{this, "resources"};
    // The staff pages' bookable switch.
    Ext<QWidget*(QWidget* parent, ShopStaffBookableTileArgs args)> bookableTile{this, "bookableTile"};
    // The store console's opening-hours page over a source; completes when it closes.
    Ext<QCoro::Task<>(ShopManage store, std::shared_ptr<ShopHoursSource> source)> hoursView{this, "hoursView"};
};

}  // namespace zk
