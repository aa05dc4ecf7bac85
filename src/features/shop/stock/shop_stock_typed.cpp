#include "features/shop/stock/shop_stock_typed.h"

#include <QRegularExpression>

namespace zk {

std::optional<qint64> shopStockWhole(const QString& text, int maxDigits) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    if (maxDigits < 1 || t.size() > maxDigits) return std::nullopt;
    // [0-9], not \d: Qt's \d takes every script's digits.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

std::optional<QString> shopSlotRuleError(const ShopSlotRule& rule, const QString& rgid, bool groups) {
    if (std::optional<QString> e = rule.error(rgid, groups)) return e;
    if (!rule.cap.isEmpty() && !shopStockWhole(rule.cap, kShopSlotCapDigits)) return QStringLiteral("shopstk_err_slot_cap");
    return std::nullopt;
}

}  // namespace zk
