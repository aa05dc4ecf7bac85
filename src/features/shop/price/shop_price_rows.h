// The rows of a store's price page: its price lists always, its rules for
// staff who hold "product" store-wide. The page loads nothing and keeps no
// state; it is drawn from the store it was given.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopPriceHubRow {
    QString key;  // "shopr_row_lists", "shopr_row_rules"
    QString title;
    QString subtitle;
};

// rulesOpen: whether the rules page can be opened at all.
QList<ShopPriceHubRow> shopPriceRows(const ShopManage& store, bool rulesOpen);

}  // namespace zk
