/*
 * Holds the value readers that the wallet records are built on. One group takes a field name and
 * throws through fail() when a value does not fit, which suits server replies; another returns
 * none, so that stored records can be dropped quietly. The readers also differ in tolerance:
 * integerOrNone() takes whole floats and short digit texts, while strictInteger() takes JSON
 * integers alone. Lists from a reply are length-checked before they are used.
 */
#include "models/wallet/common/wallet_read.h"

#include "models/common/json_read.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zk::wallet_read {

namespace wallet_read_detail {
// This is 2^53 - 1, up to which a double holds every whole number exactly. It is kept in both
// types so that each comparison stays in its own.
constexpr double kMaxSafe = 9007199254740991.0;
constexpr qint64 kMaxSafeInt = 9007199254740991LL;

// With at most 15 digits the later toLongLong() cannot overflow. A text of 16 digits is refused
// even where its value would fit.
const QRegularExpression& intText() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,15}")));
    return re;
}
// No length limit, unlike intText(), because matching texts are kept as text and not converted.
const QRegularExpression& digits() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return re;
}
const QRegularExpression& base58() {
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("[1-9A-HJ-NP-Za-km-z]{32,44}")));
    return re;
}
}  // namespace wallet_read_detail

// Does not return, which is why callers go straight on to use the value they have just checked.
void fail(const QString& name) { throw WalletFormatError(QStringLiteral("wallet.") + name); }

const Json& at(const Json& map, const char* key) { return json_read::at(map, key); }

bool absent(const Json& map, const char* key) { return at(map, key).is_null(); }

QString str(const Json& value) { return json_read::anyText(value); }

QString trimmedText(const Json& value) {
    return value.is_string() ? toQString(value.get<std::string>()).trimmed() : QString();
}

Json map(const Json& value) { return value.is_object() ? value : Json::object(); }

namespace wallet_read_detail {
// Values that are not arrays pass, so each caller must judge the type itself. A list of exactly
// kMaxListItems entries is still accepted.
void checkLength(const Json& value) {
    if (!value.is_array() || value.size() <= kMaxListItems) return;
    qWarning().noquote() << "wallet: a reply list of" << value.size() << "entries, more than" << kMaxListItems;
    fail(QStringLiteral("list"));
}
}  // namespace wallet_read_detail

QList<Json> list(const Json& value) {
    wallet_read_detail::checkLength(value);
    return json_read::lenientList(value);
}

// Returns the argument itself, not a copy, so the value must outlive the use of the result, as in
// a loop over it.
const Json& array(const Json& value, const QString& name) {
    if (!value.is_array()) fail(name);
    wallet_read_detail::checkLength(value);
    return value;
}

std::optional<qint64> integerOrNone(const Json& value) {
    namespace d = wallet_read_detail;
    // Unsigned numbers must be tested first, because is_number_integer() is true for them as well,
    // and a value above the qint64 maximum would come out negative there.
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // 21000.0 gives 21000, while 0.5, infinities and 1e300 give none. The bound also keeps the
        // cast below within the range of qint64.
        if (!std::isfinite(v) || std::trunc(v) != v || std::fabs(v) > d::kMaxSafe) return std::nullopt;
        return static_cast<qint64>(v);
    }
    if (value.is_string()) {
        const QString text = toQString(value.get<std::string>());
        if (!d::intText().match(text).hasMatch()) return std::nullopt;
        return text.toLongLong();
    }
    return std::nullopt;
}

qint64 integer(const Json& value, const QString& name) {
    const std::optional<qint64> v = integerOrNone(value);
    if (!v) fail(name);
    return *v;
}

// Only null turns into 0; a value that is present but malformed still fails under its name.
qint64 integerOrZero(const Json& value, const QString& name) { return value.is_null() ? 0 : integer(value, name); }

QString decimalText(const Json& value, const QString& name) {
    if (value.is_string()) {
        const QString text = toQString(value.get<std::string>());
        // Returned unchanged, leading zeros included. Other values go through integer(), so 1500
        // gives "1500", while "-5" parses and then fails as negative.
        if (wallet_read_detail::digits().match(text).hasMatch()) return text;
    }
    const qint64 v = integer(value, name);
    if (v < 0) fail(name);
    return QString::number(v);
}

bool boolean(const Json& value, const QString& name) {
    if (!value.is_boolean()) fail(name);
    return value.get<bool>();
}

bool isBase58Text(const QString& text) { return wallet_read_detail::base58().match(text).hasMatch(); }

QString base58Field(const Json& value, const QString& name) {
    if (!value.is_string()) fail(name);
    const QString text = toQString(value.get<std::string>());
    if (!isBase58Text(text)) fail(name);
    return text;
}

std::optional<QString> optBase58(const Json& value, const QString& name) {
    // Null and the empty text both mean "not given". Any other value must be valid base58, so a
    // text of one space fails.
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) return std::nullopt;
    return base58Field(value, name);
}

// Tells whether a value is a whole number within 2^53 - 1 of zero. Digit texts give false here,
// though integerOrNone() reads them.
bool safeInteger(const Json& value) {
    namespace d = wallet_read_detail;
    if (value.is_number_unsigned()) return value.get<quint64>() <= static_cast<quint64>(d::kMaxSafeInt);
    if (value.is_number_integer()) {
        const qint64 v = value.get<qint64>();
        return v >= -d::kMaxSafeInt && v <= d::kMaxSafeInt;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        return std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= d::kMaxSafe;
    }
    return false;
}

// Accepts 5 but neither 5.0 nor "5". The unsigned case comes first for the same reason as in
// integerOrNone().
std::optional<qint64> strictInteger(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    return std::nullopt;
}

// An empty string is a text and comes back as such; callers that need content must test for it
// themselves.
std::optional<QString> textOf(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return toQString(value.get<std::string>());
}

}  // namespace zk::wallet_read
