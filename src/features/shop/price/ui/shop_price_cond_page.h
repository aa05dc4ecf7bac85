// The page of one price rule condition: the kind's title in the bar, its hint,
// the kind's fields (user types, ranks and pro; the quantity bounds; a
// segment editor per weekday; a date list or range; weekdays; locations;
// channels), the error of the last refused confirmation and "confirm".
//
// Object names: "shopr_cond_page", "shopr_cond_hint", "shopr_cond_error", "shopr_cond_ok";
// "shopr_tier_type_<n>", "shopr_tier_lo", "shopr_tier_hi", "shopr_tier_pro";
// "shopr_qty_min", "shopr_qty_max"; "shopr_week_<d>" with the editor keyed
// "shopr_week_d<d>"; "shopr_date_mode", "shopr_date_list", "shopr_date_item_<date>",
// "shopr_date_del_<date>", "shopr_date_add", "shopr_date_from", "shopr_date_to";
// "shopr_useweek_<d>"; "shopr_loc_<id>", "shopr_loc_none"; "shopr_ch_<v>". A check
// row's box carries the row's key.
#pragma once

#include "features/shop/price/shop_price_cond_controller.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zk {

class ShopPriceCondPage : public QWidget {
    Q_OBJECT
public:
    // onBack leaves without a result.
    ShopPriceCondPage(ShopPriceCondController& controller, std::function<void()> onBack, QWidget* parent = nullptr);

private:
    void redraw();
    void showError();

    ShopPriceCondController& m_c;
    QVBoxLayout* m_fields = nullptr;
    QLabel* m_error = nullptr;
};

}  // namespace zk
