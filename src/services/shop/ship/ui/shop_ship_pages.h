// The pages the store console's shipping and resources rows open, and those
// rows.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopShipPages : ExtensionBag {
    ShopShipPages() : ExtensionBag(QStringLiteral("shopShipPages")) {}

    // A store's shipping templates; completes when the page is left.
    Ext<QCoro::Task<>(ShopManage store)> tpls{this, "tpls"};
    // A store's shipping simulation; completes when the page is left.
    Ext<QCoro::Task<>(ShopManage store)> sim{this, "sim"};
    // A store's bookable resources (the resources area's page); completes when it is left.
    Ext<QCoro::Task<>(ShopManage store)> resources{this, "resources"};
};

// "shop_manage_resources" (the resources page) for the owner and holders of
// "venue", "staff" or "settings" store-wide or at any location, then
// "shop_manage_shiptpl" (the templates) for the owner and store-wide holders of
// "product"; the same two on every call; pages must outlive them.
QList<ShopConsoleRow> shopShipConsoleRows(const ShopShipPages& pages);

}  // namespace zk
