// The store console's pages of places, opening hours and menu sections, and
// the pages of other console areas a location's editor reaches. The console
// opens the first group; the staff and visibility areas fill the second (a
// location editor shows no row for a point nothing filled).
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct ShopPlacePages : ExtensionBag {
    ShopPlacePages() : ExtensionBag(QStringLiteral("shopPlacePages")) {}

    // Each completes when its page closes.
    Ext<QCoro::Task<>(ShopManage store)> locations{this, "locations"};
    // location none: the store's own hours.
    Ext<QCoro::Task<>(ShopManage store, std::optional<ShopLocation> location)> hours{this, "hours"};
    Ext<QCoro::Task<>(ShopManage store)> sections{this, "sections"};

    // A location's visibility page.
    Ext<QCoro::Task<>(ShopManage store, ShopLocation location)> visibility{this, "visibility"};
    // The staff page of one location.
    Ext<QCoro::Task<>(ShopManage store, QString locationid)> staff{this, "staff"};
    // The staff invitation sheet fixed to one location; the staff area reads the store's roles in use first
    // (a failed read says so and opens nothing).
    Ext<QCoro::Task<>(ShopManage store, ShopLocation location)> invite{this, "invite"};
};

}  // namespace zk
