// The platform coupon editor's body: status, basics, rule, scope, limits,
// period and the buttons the coupon's state allows.
//
// Object names: "admin_pcoupon_edit_page", "admin_pcoupon_status",
// "admin_pcoupon_state", "admin_pcoupon_used", "admin_pcoupon_budget",
// "admin_pcoupon_issued", "admin_pcoupon_live_hint", "admin_pcoupon_delete_locked",
// "admin_pcoupon_kind", "admin_pcoupon_name", "admin_pcoupon_asset",
// "admin_pcoupon_rule", "admin_pcoupon_min", "admin_pcoupon_mode",
// "admin_pcoupon_off", "admin_pcoupon_pct", "admin_pcoupon_cap",
// "admin_pcoupon_tier_<i>", "admin_pcoupon_tier_min_<i>", "admin_pcoupon_tier_off_<i>",
// "admin_pcoupon_tier_del_<i>", "admin_pcoupon_tier_add", "admin_pcoupon_scope",
// "admin_pcoupon_cat_<id>", "admin_pcoupon_cat_del_<id>", "admin_pcoupon_cat_add",
// "admin_pcoupon_per_user", "admin_pcoupon_issue_max", "admin_pcoupon_valid_days",
// "admin_pcoupon_period", "admin_pcoupon_time_start(_value)",
// "admin_pcoupon_time_end(_value)", "admin_pcoupon_period_error",
// "admin_pcoupon_save", "admin_pcoupon_budget_btn", "admin_pcoupon_stop",
// "admin_pcoupon_delete".
#pragma once

#include "features/shop/pcoupon/admin_shop_pcoupon_edit_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AdminShopPCouponEditView : public QWidget {
    Q_OBJECT
public:
    explicit AdminShopPCouponEditView(AdminShopPCouponEditController& controller, QWidget* parent = nullptr);

private:
    void schedule();
    void redraw();
    QWidget* form();
    QWidget* statusCard();
    QWidget* basicCard();
    QWidget* ruleCard();
    QWidget* scopeCard();
    QWidget* limitCard();
    QWidget* periodCard();
    QWidget* timeRow(const QString& key, const QString& titleKey, qint64 ms, bool start);

    AdminShopPCouponEditController& m_c;
    QVBoxLayout* m_column = nullptr;
    bool m_pending = false;
};

}  // namespace zk
