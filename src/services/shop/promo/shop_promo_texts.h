// Promotion rules and refusals in words: one line for a rule, the reason a
// coupon cannot be used or claimed, and the checkout warning of a promotion
// key. Amounts are written by shopAmountString, rates by shopBpText.
#pragma once

#include "core/json.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo_rule.h"

#include <QString>

#include <optional>

namespace zk {

// kind: a store promotion's own kind; 2 or 1 for a platform coupon (its
// ruleKind) and for a held coupon (ShopMyCoupon::ruleKind); 1 for a store
// coupon at checkout. Kinds other than 2, 4 and 5 are worded like kind 1.
QString shopPromoRuleText(qint64 kind, const ShopPromoRule& rule);
// "spromo_why_" and the reason; "spromo_why_other" for "" or a reason without a text.
QString shopPromoWhyText(const QString& reason);
// The warning of a checkout preview's promotion key; none for other keys.
std::optional<QString> shopPromoWarnText(const QString& key, const Json& params);
// A platform coupon's rule, worded by its kind.
QString shopPCouponRuleText(const ShopPCoupon& coupon);

}  // namespace zk
