/*
 * Checks and converts the single values from which balance records are built. Ids and amounts must
 * be JSON texts that match a whole-text pattern before they are used, and only then are amounts
 * turned into big integers. The balance_read helpers look up keys and check JSON types; a missing
 * key becomes a shared null, and each helper decides whether null means a default or a failure.
 * Failures go through balanceFail, which throws with the field's name.
 */
#include "models/money/balance/balance_values.h"
#include "core/json.h"

#include <QRegularExpression>

#include <cmath>

namespace zk {

namespace balance_values_detail {

// Twenty digits can exceed an unsigned 64-bit integer, so ids are checked as text and stay text.
const QRegularExpression& idRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]{0,19})")));
    return re;
}
const QRegularExpression& amountRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]{0,37})")));
    return re;
}
// The minus sign must be followed by a nonzero digit, so "-5" passes while "-0" and "-05" fail.
const QRegularExpression& deltaRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("(0|-?[1-9][0-9]{0,37})")));
    return re;
}
const QRegularExpression& codeRe() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("zemko://p/[A-Za-z0-9_-]{43}")));
    return re;
}

// Only JSON texts; a pattern with a "$" anchor must not accept a trailing newline.
std::optional<QString> textMatching(const Json& value, const QRegularExpression& re) {
    if (!value.is_string()) return std::nullopt;
    const QString text = toQString(value.get<std::string>());
    if (text.contains(QLatin1Char('\n'))) return std::nullopt;
    if (!re.match(text).hasMatch()) return std::nullopt;
    return text;
}

// Does no checking of its own: the text must already have matched amountRe or deltaRe, or other
// characters would be added in as digits. For "-105" the sign is noted, out goes 1, 10, 105, and
// the result is -105.
BigInt bigOf(const QString& text) {
    BigInt out = 0;
    bool negative = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('-')) {
            negative = true;
            continue;
        }
        out *= 10;
        out += c.unicode() - '0';
    }
    return negative ? BigInt(-out) : out;
}

}  // namespace balance_values_detail

void balanceFail(const QString& name) { throw BalanceFormatError(QStringLiteral("balance.") + name); }

QString balanceId(const Json& value, const QString& field) {
    auto text = balance_values_detail::textMatching(value, balance_values_detail::idRe());
    if (!text) balanceFail(field);
    return *text;
}

QString balanceOptId(const Json& value, const QString& field) {
    if (value.is_null()) return {};
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // Only these exact texts mean no id; "00" or the number 0 goes on to balanceId and fails.
        if (s.empty() || s == "0") return {};
    }
    return balanceId(value, field);
}

BigInt balanceAmount(const Json& value, const QString& field) {
    auto text = balance_values_detail::textMatching(value, balance_values_detail::amountRe());
    if (!text) balanceFail(field);
    return balance_values_detail::bigOf(*text);
}

// Null and "" give no amount, while "0" gives an amount of zero. A failure is named
// "balance.amount" whatever key the value came from.
std::optional<BigInt> balanceOptAmount(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_string() && value.get_ref<const std::string&>().empty()) return std::nullopt;
    return balanceAmount(value, QStringLiteral("amount"));
}

BigInt balanceDelta(const Json& value, const QString& field) {
    auto text = balance_values_detail::textMatching(value, balance_values_detail::deltaRe());
    if (!text) balanceFail(field);
    return balance_values_detail::bigOf(*text);
}

bool balanceCodeMatches(const QString& text) {
    return !text.contains(QLatin1Char('\n')) && balance_values_detail::codeRe().match(text).hasMatch();
}

QString balanceAmountText(const BigInt& amount) { return toQString(amount.str()); }

namespace balance_read {

const Json& at(const Json& map, const char* key) {
    // Static, so the returned reference stays valid after the call. A found value is a reference
    // into the map, which must outlive it.
    static const Json kNull;
    if (!map.is_object()) return kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : *it;
}

QString str(const Json& value) {
    if (value.is_null()) return {};
    return jsonText(value);
}

qint64 integer(const Json& value, const QString& field) {
    if (value.is_number_integer()) {
        // Unsigned numbers count as integers here too, and one above the qint64 maximum, such as
        // 9223372036854775808, would not fit the cast.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            balanceFail(field);
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        constexpr double kLimit = 9007199254740991.0;  // 2^53 - 1
        // A whole number written as a float is accepted: 5.0 gives 5, 5.5 fails. Beyond the limit,
        // neighbouring integers can share one double, so the value sent could no longer be told
        // for sure.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= kLimit) return static_cast<qint64>(d);
    }
    balanceFail(field);
}

qint64 optInteger(const Json& value, const QString& field) { return value.is_null() ? 0 : integer(value, field); }

bool boolean(const Json& value, const QString& field) {
    if (!value.is_boolean()) balanceFail(field);
    return value.get<bool>();
}

bool onlyTrue(const Json& value) { return value.is_boolean() && value.get<bool>(); }

const Json& map(const Json& value, const QString& name) {
    if (!value.is_object()) balanceFail(name);
    return value;
}

// Returns a copy, so references that at() takes from it last only as long as the optional does.
std::optional<Json> optMap(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return value;
}

QList<Json> list(const Json& value, const QString& name) {
    if (value.is_null()) return {};
    if (!value.is_array()) balanceFail(name);
    QList<Json> out;
    out.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& item : value) {
        // One item that is not a map fails the whole list, under the list's name and without its
        // position.
        if (!item.is_object()) balanceFail(name);
        out.append(item);
    }
    return out;
}

// Unlike list, this never raises for a wrong outer type: anything but an array gives an empty
// result. Null items become "", so the others keep their positions.
QStringList strList(const Json& value) {
    QStringList out;
    if (!value.is_array()) return out;
    for (const Json& item : value) out.append(item.is_null() ? QString() : jsonText(item));
    return out;
}

}  // namespace balance_read

}  // namespace zk
