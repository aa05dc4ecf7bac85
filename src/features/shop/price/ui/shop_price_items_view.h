// A price list's SKU rows: the busy state, the first load's error with retry,
// the empty state, else the painted rows (ShopPriceItemsList) ending in the
// footer: the failed page's error with retry, or "more". Pulled down, it loads
// from the start. A page that only grew is inserted into the list as it is; a
// row saved in the sheet is told to the list alone.
//
// Object names: "shopr_items_page", "shopr_items_list" (rows by their key
// "shopr_item_<skuid>", ShopPriceItemsList::rowRect), "shopr_items_empty",
// "shopr_items_error", "shopr_items_more", "shopr_items_more_error". The
// sheet: "shopr_item_sheet", "shopr_item_price", "shopr_item_points" (the
// inputs), "shopr_item_ok".
#pragma once

#include "features/shop/price/shop_price_items_controller.h"
#include "features/shop/price/ui/shop_price_items_list.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFormSheet;

class ShopPriceListItemsView : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceListItemsView(ShopPriceItemsController& controller, QWidget* parent = nullptr);

    // The rows' list while rows are shown.
    ShopPriceItemsList* list() const { return m_list; }

private:
    void redraw();

    ShopPriceItemsController& m_c;
    QVBoxLayout* m_column = nullptr;
    QPointer<ShopPriceItemsList> m_list;
    QString m_drawnMode;
};

// The item sheet over its controller; keep the controller alive while it shows.
AppFormSheet* shopPriceItemSheet(ShopPriceItemSheetController& controller);

}  // namespace zk
