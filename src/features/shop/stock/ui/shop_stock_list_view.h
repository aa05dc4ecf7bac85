// The stock page's pool list pane: the search field with its filter button,
// the count line, the pool rows with their badges and quantity, "more", and
// at the bottom (for those who may create a pool here) the quota note and
// "shopstk_new".
//
// Object names: "shopstk_search", "shopstk_list", "shopstk_count", "shopstk_row_<id>",
// "shopstk_qty_<id>", "shopstk_empty", "shopstk_more", "shopstk_error",
// "shopstk_quota_full", "shopstk_new", "shopstk_feature_off".
#pragma once

#include "features/shop/stock/shop_stock_list_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppSearchField;

class ShopStockListView : public QWidget {
    Q_OBJECT
public:
    explicit ShopStockListView(ShopStockListController& controller, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* body();
    QWidget* row(const ShopStockItem& pool);
    QWidget* bottom();

    ShopStockListController& m_c;
    QWidget* m_header = nullptr;
    AppSearchField* m_search = nullptr;
    QVBoxLayout* m_content = nullptr;
};

}  // namespace zk
