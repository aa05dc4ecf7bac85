// The checks a price rule passes before it is sent: each condition on its own,
// then the rule's fields in a fixed order, the first fault naming the field
// the editor shows it under. The server checks again on save.
#pragma once

#include "models/shop/common/shop_price.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace zk {

struct ShopPriceLimits {
    // An exclusive group: empty, or up to 16 of a-z, 0-9 and "_".
    static const QRegularExpression& exclRe();
    static constexpr int kNameMax = 32;  // code points, each language
    static constexpr qint64 kPctMax = 100000;
    static constexpr qint64 kPriorityMax = 9999;
};

// A field ("name", "scope", "action", "priority", "excl", "floor", "period",
// "conds") and the error key shown under it.
struct ShopPriceFieldError {
    QString field;
    QString key;
    bool operator==(const ShopPriceFieldError&) const = default;
};

// None when the condition may be saved, else its error key, untranslated.
std::optional<QString> shopCondError(const ShopPriceCond& cond);
// The first failing check; storeLang is the store's main language.
std::optional<ShopPriceFieldError> shopRuleError(const ShopPriceRule& rule, const QString& storeLang);

}  // namespace zk
