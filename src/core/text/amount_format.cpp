/*
 * Turns whole-number amounts into decimal text by placing the point among the digits as text, so
 * no digit is lost to floating-point rounding. BigInt input comes in through digitsOf and text
 * through parseOrThrow; both give a Digits value, which trimmedOf or fixedOf lays out. The
 * formatters throw ArgumentError on bad input, while parseBigInt and parseBigIntHex answer
 * nullopt.
 */
#include "core/text/amount_format.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/translator.h"

namespace zk {

namespace amount_format_detail {

// The sign is held apart so that padding and splitting work on digits alone.
struct Digits {
    bool negative = false;
    QString digits;  // no leading zeros; "0" for zero
};

Digits digitsOf(const BigInt& v) {
    return {v.sign() < 0, toQString(BigInt(boost::multiprecision::abs(v)).str())};
}

// Takes one optional sign and then ASCII digits only: " -007 " gives negative with "7", while "",
// "+" and "1.5" give nullopt.
std::optional<Digits> parseDigits(QStringView text) {
    text = text.trimmed();
    Digits out;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        out.negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    // Stops before the last digit, so "000" becomes "0" and not an empty string.
    qsizetype lead = 0;
    while (lead + 1 < text.size() && text[lead] == QLatin1Char('0')) ++lead;
    out.digits = text.mid(lead).toString();
    // Keeps "-0" from being shown with a minus sign or refused by fixedOf as negative.
    if (out.digits == QLatin1String("0")) out.negative = false;
    return out;
}

void checkDecimals(int decimals) {
    if (decimals < 0) throw ArgumentError(QStringLiteral("decimals"), QStringLiteral("must not be negative"));
    if (decimals > AmountFormat::kMaxDecimals)
        throw ArgumentError(QStringLiteral("decimals"), QStringLiteral("too large"));
}

Digits parseOrThrow(QStringView amount) {
    auto d = parseDigits(amount);
    if (!d) throw ArgumentError(QStringLiteral("amount"), QStringLiteral("not an integer"));
    return *d;
}

// Pads to decimals + 1 digits and splits into integer part and fraction.
std::pair<QString, QString> split(const QString& digits, int decimals) {
    // The extra digit guarantees something before the point: "5" with 3 decimals is padded to
    // "0005" and splits into "0" and "005".
    const QString padded =
        digits.size() < decimals + 1 ? QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits : digits;
    return {padded.left(padded.size() - decimals), padded.right(decimals)};
}

QString trimmedOf(const Digits& d, int decimals) {
    checkDecimals(decimals);
    QString body;
    if (decimals == 0) {
        body = d.digits;
    } else {
        auto [whole, fraction] = split(d.digits, decimals);
        // Drops trailing zeros, and the point with them when nothing is left: with 3 decimals
        // "1500" gives "1.5" and "2000" gives "2".
        qsizetype end = fraction.size();
        while (end > 0 && fraction[end - 1] == QLatin1Char('0')) --end;
        fraction.truncate(end);
        body = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    }
    return d.negative ? QLatin1Char('-') + body : body;
}

QString fixedOf(const Digits& d, int decimals) {
    checkDecimals(decimals);
    // Callers with a signed amount must take the sign off first, as asset does for money.
    if (d.negative) throw ArgumentError(QStringLiteral("amount"), QStringLiteral("must not be negative"));
    // Without this, no decimals would leave a bare point at the end, as in "12.".
    if (decimals == 0) return d.digits;
    auto [whole, fraction] = split(d.digits, decimals);
    return whole + QLatin1Char('.') + fraction;
}

}  // namespace amount_format_detail

std::optional<BigInt> parseBigInt(QStringView text) {
    // Read in place, 18 digits at a time: wallet rows parse many amounts per refresh.
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    // A chunk stays below 10^18 and scale stops at it, so neither overflows 64 bits.
    constexpr quint64 kChunk = 1000000000000000000ULL;  // 10^18
    BigInt v = 0;
    quint64 chunk = 0;
    quint64 scale = 1;
    for (QChar c : text) {
        chunk = chunk * 10 + quint64(c.unicode() - u'0');
        scale *= 10;
        if (scale == kChunk) {
            v = v * kChunk + chunk;
            chunk = 0;
            scale = 1;
        }
    }
    // Folds in the digits after the last full chunk: of 20 digits, 18 went in above and the last
    // two come in with scale 100. A scale of 1 means the length was a multiple of 18 and nothing
    // is left over.
    if (scale != 1) v = v * scale + chunk;
    if (negative && v != 0) v = -v;
    return v;
}

// Takes bare digits in either case, without trimming; a sign or an "0x" prefix gives nullopt.
std::optional<BigInt> parseBigIntHex(QStringView digits) {
    if (digits.isEmpty()) return std::nullopt;
    BigInt v = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int d = 0;
        if (u >= u'0' && u <= u'9')
            d = u - u'0';
        else if (u >= u'a' && u <= u'f')
            d = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            d = u - u'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts the value by four bits: "1F" goes from 1 to 16 + 15 = 31.
        v = (v << 4) | d;
    }
    return v;
}

QString amountTrimmed(const BigInt& amount, int decimals) {
    return amount_format_detail::trimmedOf(amount_format_detail::digitsOf(amount), decimals);
}
QString AmountFormat::trimmed(QStringView amount, int decimals) {
    return amount_format_detail::trimmedOf(amount_format_detail::parseOrThrow(amount), decimals);
}
QString amountFixed(const BigInt& amount, int decimals) {
    return amount_format_detail::fixedOf(amount_format_detail::digitsOf(amount), decimals);
}
QString AmountFormat::fixed(QStringView amount, int decimals) {
    return amount_format_detail::fixedOf(amount_format_detail::parseOrThrow(amount), decimals);
}

QString AmountFormat::asset(QStringView amount, int decimals, AmountForm form, const QString& symbol, bool masked) {
    namespace d = amount_format_detail;
    // Returns before the amount is parsed, so a masked call doesn't throw even on malformed text.
    if (masked) return QStringLiteral("****");
    d::Digits value = d::parseOrThrow(amount);
    switch (form) {
    case AmountForm::points:
        return d::trimmedOf(value, decimals) + QLatin1Char(' ') + zk::tr(QStringLiteral("balance_points"));
    case AmountForm::token: {
        const QString text = d::trimmedOf(value, decimals);
        return symbol.isEmpty() ? text : text + QLatin1Char(' ') + symbol;
    }
    case AmountForm::money:
        break;
    }
    // The sign is set aside because fixedOf refuses negatives and the minus belongs before the
    // symbol: "-1234" with 2 decimals and symbol "$" gives "-$12.34".
    const bool negative = value.negative;
    value.negative = false;
    const QString digits = d::fixedOf(value, decimals);
    return negative ? QLatin1Char('-') + symbol + digits : symbol + digits;
}

}  // namespace zk
