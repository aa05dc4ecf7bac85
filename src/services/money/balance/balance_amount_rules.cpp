/*
 * Tests an amount text by shape and then by digit counts, and turns a complete one into an integer
 * of minor units. The formatter applies the looser typing test to each edit; parsing repeats that
 * test and then demands a finished number.
 */
#include "services/money/balance/balance_amount_rules.h"

#include <QRegularExpression>

namespace zk {

namespace balance_amount_detail {

const QRegularExpression& typingShape() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:(0|[1-9][0-9]*)(\\.([0-9]*))?)?")));
    return re;
}

const QRegularExpression& completeShape() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]*)(?:\\.([0-9]+))?")));
    return re;
}

}  // namespace balance_amount_detail

bool balanceAmountTyping(const QString& text, int decimals) {
    const auto m = balance_amount_detail::typingShape().match(text);
    if (!m.hasMatch()) return false;
    if (text.isEmpty()) return true;
    const bool point = m.capturedLength(2) > 0;
    if (point && decimals == 0) return false;
    if (m.capturedLength(3) > decimals) return false;
    // Counts the asset's decimals, not the typed ones, because parsing pads to them: with 18
    // decimals, 20 integer digits pass and 21 do not.
    if (m.capturedLength(1) + decimals > 38) return false;
    return true;
}

std::optional<BigInt> parseBalanceAmountInput(const QString& text, int decimals) {
    if (decimals < 0 || !balanceAmountTyping(text, decimals)) return std::nullopt;
    // Refuses "" and "12.", which may stand only while typing.
    const auto m = balance_amount_detail::completeShape().match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString fraction = m.captured(2);
    // Padding scales to minor units: "1.5" with 6 decimals becomes "1" + "500000", so 1500000.
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    return parseBigInt(m.captured(1) + fraction);
}

TextInputFormatter BalanceAmountFormatter(int decimals) {
    return [decimals](const TextEditValue& before, const TextEditValue& after) {
        return balanceAmountTyping(after.text, decimals) ? after : before;
    };
}

}  // namespace zk
