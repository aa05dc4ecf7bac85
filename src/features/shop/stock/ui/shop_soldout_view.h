// The sold-out board pane: the search field with its filter button, the
// location line, one card per product with a switch per SKU and option, and
// "more".
//
// Object names: "shopstk_so_search", "shopstk_so_loc", "shopstk_so_list",
// "shopstk_so_card_<productid>", "shopstk_so_<kind>_<id>" (the switch),
// "shopstk_so_until_<kind>_<id>", "shopstk_so_empty", "shopstk_so_more",
// "shopstk_so_error", "shopstk_so_feature_off".
#pragma once

#include "features/shop/stock/shop_soldout_controller.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zk {

class AppSearchField;

struct ShopSoldoutViewParts {
    // The card's 48 by 48 thumbnail.
    std::function<QWidget*(const ShopSoldoutProduct& product, const QString& merchantid, QWidget* parent)> thumb;
};

class ShopSoldoutView : public QWidget {
    Q_OBJECT
public:
    ShopSoldoutView(ShopSoldoutController& controller, ShopSoldoutViewParts parts, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* body();
    QWidget* card(const ShopSoldoutProduct& product);

    ShopSoldoutController& m_c;
    ShopSoldoutViewParts m_parts;
    QWidget* m_header = nullptr;
    AppSearchField* m_search = nullptr;
    QLabel* m_loc = nullptr;
    QVBoxLayout* m_content = nullptr;
};

}  // namespace zk
