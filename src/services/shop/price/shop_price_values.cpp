/*
 * Converts basis points and points to and from field text with integer arithmetic; the parsers
 * return nullopt for text that does not match in full.
 */
#include "services/shop/price/shop_price_values.h"

#include "core/text/shop_money.h"

#include <QRegularExpression>

namespace zk {

QString shopBpText(qint64 bp) {
    // Unsigned, so the lowest value still has a magnitude.
    const quint64 magnitude = bp < 0 ? 0 - static_cast<quint64>(bp) : static_cast<quint64>(bp);
    QString out = bp < 0 ? QStringLiteral("-") : QString();
    out += QString::number(magnitude / 100);
    // Padded to two digits before trailing zeros go: 5 gives "05" and "0.05%", 250 gives "50",
    // then "5" and "2.5%", 300 gives an empty rest and no point.
    QString rest = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    while (rest.endsWith(QLatin1Char('0'))) rest.chop(1);
    if (!rest.isEmpty()) out += QLatin1Char('.') + rest;
    return out + QLatin1Char('%');
}

std::optional<qint64> shopBpParse(const QString& text) {
    // ASCII digits only: \d would also take other scripts' digits.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,4})(?:\\.([0-9]{1,2}))?")));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // Padding on the right makes "2.5" read as 2 * 100 + 50 = 250, not 205; missing decimals
    // become "00".
    const QString decimals = m.captured(2).leftJustified(2, QLatin1Char('0'));
    return m.captured(1).toLongLong() * 100 + decimals.toLongLong();
}

std::optional<QString> shopPointsParse(const QString& text) {
    // Fifteen digits fit a qint64, so toLongLong() below cannot overflow.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,15}")));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return QString::number(t.toLongLong());
}

int shopAmountMaxLen(const QString& currency) { return ShopCurrency::scale(currency) + 16; }

QString ShopPctInput::of(qint64 bp) { return shopBpText(bp).remove(QLatin1Char('%')); }

}  // namespace zk
