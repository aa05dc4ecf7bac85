// The merchant promotion pages other areas open, and the store console's
// promotions row over them.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopPromoMPages : ExtensionBag {
    ShopPromoMPages() : ExtensionBag(QStringLiteral("shopPromoMPages")) {}

    // A store's promotions page; completes when it is left.
    Ext<QCoro::Task<>(ShopManage store)> promos{this, "promos"};
};

// The owner, or staff with the store-wide "promo" permission; one held only at
// some locations does not count.
bool shopPromoCanManage(const ShopMy& my);

// "shop_manage_promo", shown by shopPromoCanManage; pages must outlive it.
QList<ShopConsoleRow> shopPromoConsoleRows(const ShopPromoMPages& pages);

}  // namespace zk
