// A price breakdown as a card of rows (shopBreakRows): each row a label,
// an optional muted second line and the amount at its end; the line total in
// bold under a divider; the member hint as a notice below. It keeps nothing:
// show another breakdown with a new view.
//
// Object names: the card "shopr_break", each row its value key ("shopr_break_base",
// "shopr_break_rule_<i>", ...), inside a row "shopr_break_label", "shopr_break_sub"
// and "shopr_break_amount"; the notice "shopr_break_member".
#pragma once

#include "models/shop/cart/shop_price_breakdown.h"
#include "widgets/ui/app_form_card.h"

namespace zk {

class ShopPriceBreakdownView : public AppFormCard {
    Q_OBJECT
public:
    explicit ShopPriceBreakdownView(const ShopPriceBreakdown& breakdown, QWidget* parent = nullptr);
};

}  // namespace zk
