// The store's product list: the bar, the state tabs with counts, the search
// field with its filter button, the rows with their badges (swiped to delete
// while the user may edit), "more", and the bottom bar with the quota and
// "shopp_new".
//
// Object names: "shop_product_list_page", "shop_product_tabs",
// "shop_product_search", "shop_product_list", "shop_product_row_<id>",
// "shop_product_swipe_<id>", "shop_product_more", "shop_product_empty",
// "shop_product_error", "shop_product_quota_full", "shop_product_new",
// "shop_product_stock_badge".
#pragma once

#include "features/shop_editing/shop_product_list_controller.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

struct ShopProductListViewParts {
    // The row's 48 by 48 thumbnail.
    std::function<QWidget*(const ShopProductBrief& product, const QString& merchantid, QWidget* parent)> thumb;
};

class ShopProductListView : public QWidget {
    Q_OBJECT
public:
    ShopProductListView(ShopProductListController& controller, ShopProductListViewParts parts, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* body();
    QWidget* row(const ShopProductBrief& product);
    QWidget* bottom();

    ShopProductListController& m_c;
    ShopProductListViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_tabsBox = nullptr;
    QVBoxLayout* m_contentBox = nullptr;
    QWidget* m_header = nullptr;
    class AppSearchField* m_search = nullptr;
};

}  // namespace zk
