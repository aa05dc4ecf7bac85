// Quantity arithmetic of the steppers and fields: everything in whole
// thousandths (ShopQty::milli), written back with the rule's decimals.
#pragma once

#include "models/shop/common/shop_product.h"
#include "widgets/text_input_formatter.h"

#include <QString>

#include <optional>

namespace zk {

struct ShopQtyMath {
    static constexpr const char* kHardMax = "1000000";

    // The value floored to the scale's grain, held within min and the upper
    // bound (the hard maximum, or a rule maximum at or above min and below
    // it), snapped down to the step grid from min. An unreadable min is 1, an
    // unreadable value gives min.
    static QString clamp(const QString& value, const QString& min, const QString& max, const QString& step, int scale,
                         const QString& hardMax = QString::fromLatin1(kHardMax));
    // The clamped value plus n steps, clamped again.
    static QString add(const QString& value, int n, const QString& min, const QString& max, const QString& step,
                       int scale, const QString& hardMax = QString::fromLatin1(kHardMax));
    // "shopp_qty_bad" for an unreadable bound, "shopp_qty_range_err" for a maximum below min.
    static std::optional<QString> rangeError(const QString& min, const QString& max);
};

// The rule's operations as the quantity components use them.
struct ShopQtyRuleOps {
    const ShopQtyRule& rule;

    QString clamp(const QString& value, const QString& hardMax) const;
    QString add(const QString& value, int n, const QString& hardMax) const;
    bool canPlus(const QString& value, const QString& hardMax) const;
    bool canMinus(const QString& value, const QString& hardMax) const;
    bool atMin(const QString& value) const;
    QString inputPattern() const;
    std::optional<QString> rangeError() const { return ShopQtyMath::rangeError(rule.min, rule.max); }
    // Keeps the text before the edit when the new one breaks inputPattern.
    TextInputFormatter formatter() const;
};

// True when the text is no valid quantity or below one thousandth.
bool shopQtyIsZero(const QString& text);

}  // namespace zk
