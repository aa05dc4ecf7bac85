/*
 * Converts between amounts in minor units, held as integer strings, and the decimal text that is
 * shown or typed. Values pass through BigInt, so no floating-point rounding enters. The display
 * methods answer empty text for an unreadable amount, while parse answers none for refused input.
 * The number of decimals comes from the currency unless the caller gives a scale, which then wins.
 */
#include "core/text/shop_money.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zk {

// The count of decimal places, looked up without regard to case; a code in neither set, even an
// unknown one, gets 2.
int ShopCurrency::scale(const QString& currency) {
    static const QSet<QString> none = {QStringLiteral("JPY"), QStringLiteral("KRW"), QStringLiteral("VND"),
                                       QStringLiteral("CLP"), QStringLiteral("ISK"), QStringLiteral("UGX"),
                                       QStringLiteral("PYG"), QStringLiteral("XAF"), QStringLiteral("XOF")};
    static const QSet<QString> three = {QStringLiteral("BHD"), QStringLiteral("KWD"), QStringLiteral("OMR"),
                                        QStringLiteral("JOD"), QStringLiteral("TND"), QStringLiteral("LYD"),
                                        QStringLiteral("IQD")};
    const QString code = currency.toUpper();
    // Shop prices in points are whole points, as checkout counts them.
    if (none.contains(code) || code == QLatin1String("PTS")) return 0;
    if (three.contains(code)) return 3;
    return 2;
}

int ShopMoney::scale(const QString& currency, std::optional<int> scale) {
    return scale ? *scale : ShopCurrency::scale(currency);
}

QString ShopMoney::text(const QString& amount, const QString& currency, std::optional<int> scale) {
    const auto v = parseBigInt(amount);
    if (!v) return {};
    // The sign is taken off first so that it stands before the currency code, as in "-USD", and
    // the formatter sees only the magnitude.
    const QString sign = v->sign() < 0 ? QStringLiteral("-") : QString();
    return sign + currency + QLatin1Char(' ') + amountFixed(BigInt(abs(*v)), ShopMoney::scale(currency, scale));
}

QString ShopMoney::input(const QString& amount, const QString& currency, std::optional<int> scale) {
    const auto v = parseBigInt(amount);
    if (!v) return {};
    const QString sign = v->sign() < 0 ? QStringLiteral("-") : QString();
    return sign + amountFixed(BigInt(abs(*v)), ShopMoney::scale(currency, scale));
}

QString ShopMoney::range(const QString& lowest, const QString& highest, const QString& currency) {
    const QString low = text(lowest, currency);
    // The prices are compared as text, so equal prices show as one only when written alike. An
    // empty or unreadable highest price also leaves the lowest alone.
    if (highest == lowest || highest.isEmpty()) return low;
    const auto high = parseBigInt(highest);
    // Without a readable lowest price there is no range to show.
    if (!high || low.isEmpty()) return low;
    return low + QStringLiteral(" – ") + amountFixed(BigInt(abs(*high)), scale(currency));
}

std::optional<QString> ShopMoney::parse(const QString& typed, const QString& currency, std::optional<int> scale) {
    // At least one digit must precede the point and none need follow it: "5." is taken, ".5" is
    // refused.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)(?:\\.([0-9]*))?")));
    // "1,500.00" groups thousands; "12,50" is a decimal comma and "1234,567" no grouping at all,
    // both refused rather than read as 1250 or 1234567, as the amount fields refuse them.
    static const QRegularExpression grouped(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?")));
    QString text = typed.trimmed();
    // This check has to run before the commas are removed, as nothing after that could tell a
    // grouped number from a decimal comma.
    if (text.contains(QLatin1Char(',')) && !grouped.match(text).hasMatch()) return std::nullopt;
    text.remove(QLatin1Char(','));
    if (text.isEmpty() || text.size() > 23) return std::nullopt;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // A negative scale counts as no decimals.
    const int places = std::max(0, ShopMoney::scale(currency, scale));
    // Leading zeros go first so that the length limit below counts only digits that matter; "000"
    // keeps a single "0".
    QString whole = m.captured(1);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    const QString fraction = m.captured(2);
    // At most 15 whole digits pass. Surplus decimals are refused, not rounded, even when they are
    // zeros: "12.500" fails for USD but fits KWD.
    if (whole.size() >= 16 || fraction.size() > places) return std::nullopt;
    // Both parts are plain digit runs here, so the reads cannot fail.
    BigInt minor = *parseBigInt(whole);
    // Shifts the whole part to minor units. "12.5" in USD goes from 12 to 1200, then the fraction,
    // padded on the right to "50", makes it 1250.
    for (int i = 0; i < places; ++i) minor *= 10;
    // Without decimal places the fraction is empty and padding leaves it empty, which is no number
    // to read, so the step is skipped. With two places an absent fraction becomes "00".
    if (places > 0) minor += *parseBigInt(fraction.leftJustified(places, QLatin1Char('0')));
    return toQString(minor.str());
}

}  // namespace zk
