// The slot pages other stock pages open: the week of a time-slot pool, at the
// present week or at a given day. The stock pages area fills the bag at
// start-up; the pool editor opens the week from its slot rule's exceptions.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_stock_pool.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct ShopSlotPages : ExtensionBag {
    ShopSlotPages() : ExtensionBag(QStringLiteral("shopSlotPages")) {}

    // The pool's week from date ("YYYY-MM-DD"; none: the present week); done when the page closes.
    Ext<QCoro::Task<>(const ShopManage& store, const ShopStockItem& pool, bool canWrite, std::optional<QString> date)>
        calendar{this, "calendar"};
};

}  // namespace zk
