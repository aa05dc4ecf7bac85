// The rows of a store's console as the view draws them: the console's own
// rows where the user's standing allows them, and between them the rows other
// shop areas contribute, group by group in the console's order.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopConsoleRowView {
    QString key;  // the row's object name
    AppIcon icon = AppIcon::chevronRight;
    QString title;
    // The row's page; completes when it closes (the console then reloads the store).
    std::function<QCoro::Task<>()> open;
    bool entityBind = false;  // the binding flow, not a page
};

// The pages of the console's own rows; an empty one opens nothing.
struct ShopConsolePages {
    using Open = std::function<QCoro::Task<>(ShopManage store)>;
    Open profile, locations, hours, visibility, sections, staff, oplog;
};

// The contributed rows the user may see, per group, in the console's order.
struct ShopConsoleGroups {
    QList<ShopConsoleRowView> d, products, catalog, c2, c3, c4, c14, c15a, c15b, c17;
};

QList<ShopConsoleRowView> shopConsoleRowList(const ShopManage& store, const ShopConsolePages& pages,
                                             const ShopConsoleGroups& groups);

}  // namespace zk
