// The price rules page's body: the feature-off panel, the error state or the
// busy indicator until a list is loaded, then the order notice, the count and
// the card of rules (name, badges, summary) ending in the add row, with
// pull-to-refresh.
//
// Object names: "shopr_rules_page", "shopr_rules_feature_off", "shopr_rules_error",
// "shopr_rules_busy", "shopr_rules_hint", "shopr_rules_card", "shopr_rules_empty",
// "shopr_rule_<ruleid>", "shopr_rule_excl_<ruleid>", "shopr_rule_stop_<ruleid>",
// "shopr_rule_off_<ruleid>", "shopr_rule_sum_<ruleid>", "shopr_rule_add".
#pragma once

#include "features/shop/price/shop_price_rules_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopPriceRuleView : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceRuleView(ShopPriceRulesController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* body();
    QWidget* row(const ShopPriceRule& rule);

    ShopPriceRulesController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
