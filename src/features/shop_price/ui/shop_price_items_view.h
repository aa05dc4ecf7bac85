// A price list's SKU rows: the busy state, the first load's error with retry,
// the empty state, else the rows (title and spec, base price; at the right
// the price the list gives, muted while it follows the list) ending in the
// footer: the failed page's error with retry, or "more". Pulled down, it loads
// from the start. A page that only grew keeps the rows drawn and appends the
// new ones; a row saved in the sheet is drawn again in place.
//
// Object names: "shopr_items_page", "shopr_items_list", "shopr_item_<skuid>",
// "shopr_item_price_<skuid>", "shopr_items_empty", "shopr_items_error",
// "shopr_items_more", "shopr_items_more_error". The sheet: "shopr_item_sheet",
// "shopr_item_price", "shopr_item_points" (the inputs), "shopr_item_ok".
#pragma once

#include "features/shop_price/shop_price_items_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppFormSheet;

class ShopPriceListItemsView : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceListItemsView(ShopPriceItemsController& controller, QWidget* parent = nullptr);

private:
    void redraw();
    bool update();
    QWidget* row(int index, const ShopPriceItem& item);
    QWidget* footer();
    QString footerKey() const;

    ShopPriceItemsController& m_c;
    QVBoxLayout* m_column = nullptr;
    // The list as drawn: its column, the rows with the items they show, the footer.
    QPointer<QScrollArea> m_scroll;
    QPointer<QVBoxLayout> m_rows;
    QList<QPointer<QWidget>> m_rowWidgets;
    QList<ShopPriceItem> m_drawn;
    QPointer<QWidget> m_footer;
    QString m_footerKey;
    QString m_drawnMode;
};

// The item sheet over its controller; keep the controller alive while it shows.
AppFormSheet* shopPriceItemSheet(ShopPriceItemSheetController& controller);

}  // namespace zk
