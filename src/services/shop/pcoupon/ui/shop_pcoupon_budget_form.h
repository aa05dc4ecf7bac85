// The budget request form of platform coupons: the server's snapshot of the
// coupon above the one input, the requested budget in points; and the rows
// approvers see on the request's page.
//
// Object names: "pcoupon_budget_snap", "pcoupon_budget_pts" (its error
// "pcoupon_budget_pts_error"), amounts "pcoupon_budget_cur_budget",
// "pcoupon_budget_cur_used", "pcoupon_budget_pts_value".
#pragma once

#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "services/shop/pcoupon/shop_pcoupon_budget.h"
#include "widgets/text_controller.h"

#include <optional>

class QVBoxLayout;

namespace zk {

class ShopPCouponBudgetForm : public FlowFormEditor {
    Q_OBJECT
public:
    ShopPCouponBudgetForm(const QString& key, const Json& initial, bool busy, ShopPCouponCatName catName,
                          QWidget* parent = nullptr);

    std::optional<Json> collect() override;
    const std::optional<QString>& errorKey() const { return m_error; }
    TextController& budgetInput() { return m_budget; }

protected:
    void busyChanged() override { build(); }

private:
    void build();

    ShopPCouponCatName m_catName;
    TextController m_budget;
    std::optional<QString> m_error;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_errorLine = nullptr;
};

// The read-only rows; withBudget false leaves the requested budget out.
QList<FlowField> shopPCouponBudgetView(const Json& data, const ShopPCouponCatName& catName, bool withBudget = true);

// Sets the one form of "shop_pcoupon_budget", replacing what it held.
void registerShopPCouponForms(FlowRegistries& flows, ShopPCouponCatName catName = {});

}  // namespace zk
