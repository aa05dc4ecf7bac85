/*
 * Reads amounts, balances and prices by matching their text against an anchored pattern and then
 * working on the digits as a string. parseRaw and parseSigned throw on bad input, while the
 * readers of typed amounts and of prices answer none; a bad balance therefore fails its whole
 * list, but a bad price is only left out. canonicalOf is the last step for every number, so equal
 * whole amounts are equal as texts.
 */
#include "models/wallet/common/wallet_amount.h"

#include "core/text/amount_format.h"
#include "models/wallet/common/wallet_read.h"

#include <QRegularExpression>

#include <cmath>

namespace zk {

namespace wallet_amount_detail {

// Built once, on first use, and shared by later calls, like the patterns below. Anchoring at both
// ends makes "12 " and "12x" fail instead of matching in part.
const QRegularExpression& digits() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return re;
}
const QRegularExpression& signedDigits() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    return re;
}
const QRegularExpression& typed() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+)(?:\\.([0-9]+))?")));
    return re;
}
// Group 1 is the sign, 2 the whole part, 3 the fraction and 4 the exponent. WalletDecimal::parse
// reads them by number, so an added group would shift them.
const QRegularExpression& decimal() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("(-?)([0-9]+)(?:\\.([0-9]+))?(?:[eE]([+-]?[0-9]+))?")));
    return re;
}

// Never returns, which is why callers can dereference the optional they tested right after calling
// it.
[[noreturn]] void badAmount() { throw WalletFormatError(QStringLiteral("wallet amount")); }

// The text of a JSON integer, or none for any other value.
std::optional<QString> integerText(const Json& value) {
    // Tested before the signed branch, which also accepts unsigned numbers and could not hold one
    // above the qint64 maximum.
    if (value.is_number_unsigned()) return QString::number(value.get<quint64>());
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    // A text is passed on unchecked; the callers match it against their own pattern.
    if (value.is_string()) return toQString(value.get<std::string>());
    return std::nullopt;
}

// Expects at least one digit and no sign in digits. The loop stops before the last digit, so "007"
// becomes "7" and "000" becomes "0". Zero drops its sign, so "-00" never ends up as "-0".
QString canonicalOf(const QString& sign, QString digits) {
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == QLatin1Char('0')) ++i;
    digits = digits.mid(i);
    if (digits == QLatin1String("0")) return digits;
    return sign + digits;
}

}  // namespace wallet_amount_detail

QString WalletAmount::pow10(int n) { return QStringLiteral("1") + QString(qMax(0, n), QLatin1Char('0')); }

std::optional<QString> WalletAmount::canonical(const QString& integerText) {
    namespace d = wallet_amount_detail;
    if (!d::signedDigits().match(integerText).hasMatch()) return std::nullopt;
    const bool negative = integerText.startsWith(QLatin1Char('-'));
    return d::canonicalOf(negative ? QStringLiteral("-") : QString(), integerText.mid(negative ? 1 : 0));
}

QString WalletAmount::parseRaw(const Json& value) {
    namespace d = wallet_amount_detail;
    const std::optional<QString> text = d::integerText(value);
    // A negative JSON number arrives here as a text such as "-5" and fails the digits pattern, so
    // the sign needs no test of its own.
    if (!text || !d::digits().match(*text).hasMatch()) d::badAmount();
    return d::canonicalOf({}, *text);
}

QString WalletAmount::parseSigned(const Json& value) {
    namespace d = wallet_amount_detail;
    const std::optional<QString> text = d::integerText(value);
    if (!text) d::badAmount();
    const std::optional<QString> out = canonical(*text);
    if (!out) d::badAmount();
    return *out;
}

std::optional<QString> WalletAmount::parse(const QString& text, int decimals) {
    namespace d = wallet_amount_detail;
    if (decimals < 0 || decimals > AmountFormat::kMaxDecimals) return std::nullopt;
    const QRegularExpressionMatch m = d::typed().match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Surplus zeros are dropped, but nothing is rounded: with 2 decimals "1.500" gives "150",
    // while "1.505" keeps three fraction digits and is refused.
    QString fraction = m.captured(2);
    while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (fraction.size() > decimals) return std::nullopt;
    // Filling the fraction to exactly decimals digits makes joining the parts equal to multiplying
    // by 10^decimals: "0.5" with 3 decimals joins "0" and "500" into "500".
    fraction += QString(decimals - fraction.size(), QLatin1Char('0'));
    return d::canonicalOf({}, m.captured(1) + fraction);
}

std::optional<WalletDecimal> WalletDecimal::parse(const QString& text) {
    namespace d = wallet_amount_detail;
    const QRegularExpressionMatch m = d::decimal().match(text);
    if (!m.hasMatch()) return std::nullopt;
    qint64 exponent = 0;
    if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
        bool ok = false;
        exponent = m.captured(4).toLongLong(&ok);
        // The limit also bounds the zeros appended below to 400; ok is false for an exponent too
        // long for 64 bits.
        if (!ok || exponent > 400 || exponent < -400) return std::nullopt;
    }
    const QString fraction = m.captured(3);
    QString digits = m.captured(2) + fraction;
    // "1.5e-3" has one fraction digit, giving value 15 and scale 4. "1.5e3" gives scale -2, so two
    // zeros are appended and it becomes value 1500 with scale 0.
    qint64 scale = fraction.size() - exponent;
    if (scale < 0) {
        digits += QString(-scale, QLatin1Char('0'));
        scale = 0;
    }
    WalletDecimal out;
    out.value = d::canonicalOf(m.captured(1), digits);
    out.scale = static_cast<int>(scale);
    return out;
}

std::optional<WalletDecimal> WalletDecimal::fromJson(const Json& value) {
    std::optional<WalletDecimal> out;
    if (value.is_string()) {
        out = parse(toQString(value.get<std::string>()));
    } else if (value.is_number_integer() || value.is_number_unsigned()) {
        out = parse(toQString(value.dump()));
    } else if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) return std::nullopt;
        out = parse(toQString(value.dump()));
    }
    // Tested after parsing, so "-0", which has become "0", is still accepted.
    if (out && out->negative()) return std::nullopt;
    return out;
}

QString WalletDecimal::toString() const { return AmountFormat::trimmed(value, scale); }

WalletBalance WalletBalance::fromJson(const Json& object) {
    namespace r = wallet_read;
    WalletBalance b;
    const Json& pending = r::at(object, "pending");
    if (!pending.is_null()) {
        const QString p = WalletAmount::parseSigned(pending);
        // Zero is left unset, so a pending that is set is never zero.
        if (p != QLatin1String("0")) b.pending = p;
    }
    r::str(r::at(object, "symbol"));
    b.contract = r::str(r::at(object, "contract"));
    r::integer(r::at(object, "decimals"), QStringLiteral("decimals"));
    b.amount = WalletAmount::parseRaw(r::at(object, "amount"));
    return b;
}

QList<WalletBalance> WalletBalance::listFromJson(const Json& value) {
    QList<WalletBalance> out;
    // An amount that does not read throws out of the loop, so no partial list is returned.
    for (const Json& item : wallet_read::list(value)) out << fromJson(item);
    return out;
}

std::optional<WalletFx> WalletFx::fromJson(const Json& value) {
    namespace r = wallet_read;
    if (!value.is_object()) return std::nullopt;
    WalletFx fx;
    const Json& fiats = r::at(value, "fiats");
    if (fiats.is_array()) {
        for (const Json& f : fiats) {
            if (f.is_null()) continue;
            const QString code = r::str(f);
            if (!code.isEmpty()) fx.fiats.insert(code.toLower());
        }
    }
    // Without a single usable code there is no WalletFx, even when a source or name was sent.
    if (fx.fiats.isEmpty()) return std::nullopt;
    fx.source = r::str(r::at(value, "source"));
    fx.name = r::str(r::at(value, "name"));
    fx.url = r::str(r::at(value, "url"));
    return fx;
}

WalletPrices WalletPrices::fromJson(const Json& value) {
    namespace r = wallet_read;
    WalletPrices out;
    const Json object = r::map(value);
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString id = toQString(it.key());
        // A leading underscore marks a key that is not a price id; "_fx" is read after the loop.
        if (id.startsWith(QLatin1Char('_'))) continue;
        // This creates the entry, so an id without any readable price is present with an empty
        // map.
        QMap<QString, WalletDecimal>& byFiat = out.prices[id];
        const Json inner = r::map(it.value());
        for (auto p = inner.begin(); p != inner.end(); ++p) {
            if (auto price = WalletDecimal::fromJson(p.value())) byFiat.insert(toQString(p.key()), *price);
        }
    }
    out.fx = WalletFx::fromJson(r::at(object, "_fx"));
    return out;
}

// Both keys must match exactly, letter case included: codes are stored as sent here, but in lower
// case in WalletFx::fiats.
std::optional<WalletDecimal> WalletPrices::priceOf(const QString& priceId, const QString& fiat) const {
    const auto it = prices.constFind(priceId);
    if (it == prices.constEnd()) return std::nullopt;
    const auto p = it->constFind(fiat);
    if (p == it->constEnd()) return std::nullopt;
    return *p;
}

}  // namespace zk
