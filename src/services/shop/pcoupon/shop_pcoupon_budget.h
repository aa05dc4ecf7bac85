// The budget request of a platform coupon ("shop_pcoupon_budget", form
// "budget"): what the form files and the rows approvers read. The snapshot is
// the server's, passed through unchanged; only the requested budget is typed.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

inline const QString kShopPCouponBudgetType = QStringLiteral("shop_pcoupon_budget");
inline const QString kShopPCouponBudgetForm = QStringLiteral("budget");

// The ten snapshot keys in their order.
const QStringList& shopPCouponBudgetSnapKeys();

struct ShopPCouponBudgetCollect {
    std::optional<Json> data;         // set when nothing is wrong
    std::optional<QString> errorKey;  // "spromo_budget_no_snap" or "spromo_err_budget"
};

// The data to file from the initial data and the typed budget.
ShopPCouponBudgetCollect shopPCouponBudgetCollect(const Json& initial, const QString& budgetText);

// The budget field's first text: the saved "budget_pts" as text.
QString shopPCouponBudgetFirstText(const Json& initial);

// A whole amount of the request's asset; none unless the value's text is an integer.
std::optional<ShopAmount> shopPCouponBudgetPts(const Json& value, const QString& asset);

// One read-only row; label and value translated.
struct ShopPCouponBudgetRow {
    QString labelKey;
    QString value;
    bool mono = false;
    bool selectable = false;
    std::optional<ShopAmount> amount;  // drawn in place of the value
    bool bold = false;
    QString valueKey;  // the amount's object name
};

// Category id to its display name.
using ShopPCouponCatName = std::function<QString(const QString& id)>;

QList<ShopPCouponBudgetRow> shopPCouponBudgetRows(const Json& data, bool withBudget, const ShopPCouponCatName& catName);

}  // namespace zk
