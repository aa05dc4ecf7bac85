// The stock pages other areas open or fill: the stock page itself (the store
// console's stock row opens it), and what the pool editor places from the
// areas beside it: the stock log page, the slot calendar and the slot rule
// editor block.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_stock.h"
#include "models/shop/common/shop_stock_pool.h"
#include "repositories/shop/common/shop_stock_repository.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// What the pool editor gives the slot rule editor; the block reports whole new values.
struct ShopSlotRuleBlock {
    ShopSlotRule rule;
    QString rgid = QStringLiteral("0");
    std::optional<QList<ShopResGroupBrief>> groups;
    bool groupsFailed = false;
    std::function<void()> onRetryGroups;
    std::optional<QDate> today;  // the location's; none while unknown
    QString keyPrefix;
    std::optional<QString> error;  // translated
    bool enabled = true;
    std::function<void(ShopSlotRule)> onChanged;
    std::function<void(QString rgid)> onRgid;
    // A day's own capacity: the slot calendar on that day (none for a new pool).
    std::function<void(QDate day)> onExcCap;
};

struct ShopStockPages : ExtensionBag {
    ShopStockPages() : ExtensionBag(QStringLiteral("shopStockPages")) {}

    // The stock page of a store: pools and the sold-out board; completes when it is left.
    Ext<QCoro::Task<>(const ShopManage& store)> stock{this, "stock"};
    // A pool's stock log.
    Ext<QCoro::Task<>(ShopManage store, ShopStockItem pool)> log{this, "log"};
    // A slot pool's week of slots, from date (none: the location's today).
    Ext<QCoro::Task<>(ShopManage store, ShopStockItem pool, bool canWrite, std::optional<QDate> date)> slots{this, "slots"};
    // The slot rule editor of a time-slot pool.
    Ext<QWidget*(ShopSlotRuleBlock block)> slotRule{this, "slotRule"};
};

}  // namespace zk
