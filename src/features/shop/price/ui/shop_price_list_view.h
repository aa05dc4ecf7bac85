// A store's price lists page: the feature-off panel, the first load's error
// or busy state, else the notice, the count, and a card of the lists the user
// may see (or the empty state) with, for store-wide product staff, the add
// row. The body is pulled to refresh.
//
// Object names: "shopr_lists_page", "shopr_pl_off", "shopr_pl_error", "shopr_pl_hint",
// "shopr_pl_count", "shopr_pl_card", "shopr_pl_empty", "shopr_pl_<plid>",
// "shopr_pl_off_<plid>", "shopr_pl_add".
#pragma once

#include "features/shop/price/shop_price_list_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopPriceListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceListView(ShopPriceListController& controller, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* body();
    QWidget* row(const ShopPriceList& list);

    ShopPriceListController& m_c;
    QVBoxLayout* m_column = nullptr;
};

}  // namespace zk
