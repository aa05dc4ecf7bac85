// A store's price page: one card of rows, each with its icon, title, two-line
// hint and chevron; a tap opens the row's page.
//
// Object names: "shopr_price_page", "shopr_row_lists", "shopr_row_rules".
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QWidget>

#include <functional>

namespace zk {

struct ShopPriceViewParts {
    std::function<void()> openLists;
    std::function<void()> openRules;  // empty: the rules page is not offered
};

class ShopPriceView : public QWidget {
    Q_OBJECT
public:
    ShopPriceView(ShopManage store, ShopPriceViewParts parts, QWidget* parent = nullptr);
};

}  // namespace zk
