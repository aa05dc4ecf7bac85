// The merchant promotion editor's body under its bar: the status card of a
// saved promotion, the basic fields, the rule of its kind, the scope, the
// limits, the period in store time and the buttons its state allows. The form
// is drawn again on every change of its state; the field that had the keyboard
// keeps it.
//
// Object names: "shop_promo_status", "shop_promo_state", "shop_promo_issued", "shop_promo_used",
// "shop_promo_live_hint", "shop_promo_delete_locked", "shop_promo_kind", "shop_promo_name",
// "shop_promo_rule", "shop_promo_min", "shop_promo_mode", "shop_promo_off", "shop_promo_pct",
// "shop_promo_cap", "shop_promo_tier_<i>", "shop_promo_tier_min_<i>", "shop_promo_tier_off_<i>",
// "shop_promo_tier_del_<i>", "shop_promo_tier_add", "shop_promo_gift_<i>", "shop_promo_gift_qty_<i>",
// "shop_promo_gift_del_<i>", "shop_promo_gifts_error", "shop_promo_gift_add", "shop_promo_scope",
// "shop_promo_scope_kind", "shop_promo_scope_item_<id>", "shop_promo_scope_del_<id>",
// "shop_promo_scope_add", "shop_promo_per_user", "shop_promo_budget", "shop_promo_issue_max",
// "shop_promo_valid_days", "shop_promo_period", "shop_promo_time_start[_value|_local]",
// "shop_promo_time_end[_value|_local]", "shop_promo_period_error", "shop_promo_save",
// "shop_promo_start", "shop_promo_stop", "shop_promo_delete"; text inputs take the key and "_input".
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopMPromoEditController;

class ShopMPromoEditView : public QWidget {
    Q_OBJECT
public:
    explicit ShopMPromoEditView(ShopMPromoEditController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QWidget* statusCard();
    QWidget* ruleCard();
    QList<QWidget*> ruleFields();
    QWidget* scopeCard();
    QWidget* limitCard();
    QWidget* periodCard();
    QWidget* timeRow(const QString& key, const QString& titleKey, const QString& text, bool editable, bool start,
                     qint64 savedMs);

    ShopMPromoEditController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
