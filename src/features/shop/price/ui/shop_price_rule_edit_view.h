// The price rule editor's body under its bar: the name, scope, conditions,
// action, order, stop and period cards, then save and, for a saved rule,
// delete. A field another staff member changed too shows their value in its
// card until the user keeps one. The form is drawn again on every change; the
// field that had the keyboard keeps it.
//
// Object names: "shopr_rule_name_<lang>", "shopr_scope_card", "shopr_scope_kind",
// "shopr_scope_item_<id>", "shopr_scope_del_<id>", "shopr_scope_add", "shopr_scope_error",
// "shopr_conds_card", "shopr_cond_<kind>", "shopr_cond_del_<kind>", "shopr_cond_add",
// "shopr_conds_error", "shopr_act", "shopr_act_value", "shopr_priority", "shopr_excl",
// "shopr_floor", "shopr_stop", "shopr_period_card", "shopr_period_start[_value|_clear]",
// "shopr_period_end[_value|_clear]", "shopr_period_error", "shopr_on", "shopr_rule_save",
// "shopr_rule_delete", "shopr_rule_readonly", "shopr_clash_<field>", "shopr_clash_take_<field>",
// "shopr_clash_mine_<field>"; text inputs take the key and "_input".
#pragma once

#include "features/shop/price/shop_price_rule_edit_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopPriceRuleEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceRuleEditView(ShopPriceRuleEditController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QList<QWidget*> clashes(const QStringList& fields);
    QWidget* nameCard();
    QWidget* scopeCard();
    QWidget* condsCard();
    QWidget* actionCard();
    QWidget* orderCard();
    QWidget* periodCard();
    QWidget* timeRow(const QString& key, qint64 ms, bool start);

    ShopPriceRuleEditController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
