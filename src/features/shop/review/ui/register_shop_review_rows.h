// The store console's reviews row.
#pragma once

#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

// Object name "shop_manage_reviews"; open pushes the store's reviews page and ends when it closed.
QList<ShopConsoleRow> shopManageC15bEntries(std::function<QCoro::Task<>(QString merchantid)> open);

}  // namespace zk
