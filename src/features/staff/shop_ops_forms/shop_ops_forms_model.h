// What the console's approval form editors draw from: the rules of each form
// (services/staff/shop_ops/shop_ops_form_rules.h) and the flow engine's row
// and spec types, handed to the views in one place.
#pragma once

#include "services/flow/engine/flow_registries.h"
#include "services/staff/shop_ops/shop_export_form_rules.h"
#include "services/staff/shop_ops/shop_fee_rule_rules.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "models/shop/refund/shop_refund_text.h"

#include <functional>
#include <optional>

namespace zk {

// The penalty form's clock: epoch milliseconds.
using ShopOpsNow = std::function<qint64()>;
// Opens the date-time wheel titled title at start (epoch milliseconds), no
// earlier than earliest, and hands the chosen time to picked; nothing when
// the wheel is closed.
using ShopOpsPickTime = std::function<void(const QString& title, qint64 start, std::optional<qint64> earliest,
                                           std::function<void(qint64)> picked)>;

// The fee rule form's category picker: hands the chosen id as text to
// picked, nothing when it is left.
using ShopFeePickCategory = std::function<void(QWidget* context, std::function<void(QString id)> picked)>;
struct ShopFeeRuleFormParts {
    ShopFeeCategoryName categoryName;  // unset: "#id"
    ShopFeePickCategory pickCategory;  // unset: the category row does not open
};

// Where the time field's wheel opens: the value, else the earliest time, else now.
inline qint64 shopOpsTimeFieldStart(qint64 value, std::optional<qint64> earliest, qint64 now) {
    if (value >= 1) return value;
    if (earliest) return *earliest;
    return now;
}

}  // namespace zk
