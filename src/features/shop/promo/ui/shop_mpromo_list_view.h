// A store's promotions page under its bar: the state tabs and the cards of the
// chosen tab, pulled to refresh and paged as the list nears its end; the
// feature-off panel in place of both while the shop is off.
//
// Object names: "shop_promo_tabs", "shop_promo_list", "shop_promo_loading", "shop_promo_error",
// "shop_promo_error_inline", "shop_promo_empty", "shop_promo_item_<id>", "shop_promo_state_<id>",
// "shop_promo_rule_<id>", "shop_promo_period_<id>", "shop_promo_issued_<id>", "shop_promo_budget_<id>",
// "shop_promo_more", "shop_promo_off".
#pragma once

#include "core/clock.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppTabStrip;
class ShopMPromoListController;

class ShopMPromoListView : public QWidget {
    Q_OBJECT
public:
    ShopMPromoListView(ShopMPromoListController& controller, TimeSource time = {}, QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }

private:
    void rebuild();
    void nearEnd();

    ShopMPromoListController& m_c;
    TimeSource m_time;
    AppTabStrip* m_tabs = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_off = nullptr;
};

}  // namespace zk
