// The merchant promotion pages other areas open, and the store console's
// promotions row over them.
#pragma once

#include "core/extension_point.h"
#include "models/shop/shop_manage.h"
#include "widgets/ui/app_icons.h"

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

// One console row of promotions.
struct ShopManageC17Entry {
    QString key;  // the row's object name
    AppIcon icon;
    std::function<QString()> label;
    std::function<bool(const ShopMy& my)> visible;
    std::function<void(const ShopManage& store)> page;  // nothing while the page is not registered
};

// "shop_manage_promo", shown by shopPromoCanManage; pages must outlive it.
QList<ShopManageC17Entry> shopManageC17Entries(const ShopPromoMPages& pages);

}  // namespace zk
