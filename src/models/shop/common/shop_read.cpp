/*
 * Turns loosely typed JSON into Qt values without ever reporting an error. map, list and at narrow
 * a value to a container or a member and fall back to shared constants, so calls can be nested
 * without checks in between. str, integer and flag convert one value, and the readers with a
 * fallback put at in front of them. The container readers return references into their argument or
 * into the constants, so the argument must outlive the result.
 */
#include "models/shop/common/shop_read.h"
#include "core/json.h"

#include <cmath>
#include <optional>
#include <limits>
#include <string_view>

namespace zk::shop_read {

namespace shop_read_detail {

// Handed out by reference, so the object must have static storage; a local one would dangle as
// soon as map returned.
const Json& emptyMap() {
    static const Json empty = Json::object();
    return empty;
}

const Json& emptyList() {
    static const Json empty = Json::array();
    return empty;
}

const Json& nullJson() {
    static const Json none;
    return none;
}

// The sign and "0x" are stripped by hand and the rest is parsed as an unsigned magnitude, which
// lets both ends of the signed range through: "-0x10" gives -16. A lone sign or a bare "0x" leaves
// no digits and gives nullopt.
std::optional<qint64> parseInteger(QString text) {
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty()) return std::nullopt;
    // toULongLong tolerates leading white space, a sign and a hex prefix of its own, so without
    // this loop "+-5", "- 5" or "0x0x10" could get through.
    for (QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = base == 16 && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                        (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!digit && !hex) return std::nullopt;
    }
    bool ok = false;
    const quint64 magnitude = text.toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    const quint64 limit =
        negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit) return std::nullopt;
    // The lowest value has a magnitude one above the highest, so casting and negating it would
    // overflow; it is returned directly.
    if (negative) return magnitude == limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return qint64(magnitude);
}

}  // namespace shop_read_detail

using namespace shop_read_detail;

const Json& map(const Json& value) {
    return value.is_object() ? value : emptyMap();
}

const Json& at(const Json& value, const char* key) {
    if (!value.is_object()) return nullJson();
    // Every field of a page's records comes through here: the key's length is
    // taken once and only names of that length are compared.
    const std::string_view name(key);
    for (const auto& entry : value.get_ref<const Json::object_t&>())
        if (std::string_view(entry.first) == name) return entry.second;
    return nullJson();
}

bool has(const Json& value, const char* key) {
    return !at(value, key).is_null();
}

QString str(const Json& value) {
    // A text is read in place, without the copy jsonText makes.
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    return jsonText(value);
}

qint64 integer(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // A number above the signed range reads as 0 instead of wrapping to a negative one.
            return u > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Cutting comes before the range test, so -2.7 gives -2. The upper bound is exclusive
        // because that double is exactly 2^63, the first value that no longer fits.
        const double d = std::trunc(value.get<double>());
        // Outside 64 bits (and NaN) there is no integer to keep.
        if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) return 0;
        return static_cast<qint64>(d);
    }
    if (value.is_null()) return 0;
    // A text must be a whole number: " 0x1F " gives 31, but "1.5" gives 0 although the number 1.5
    // gives 1.
    return parseInteger(str(value)).value_or(0);
}

bool flag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() == 1.0;
    return false;
}

const Json& list(const Json& value) {
    return value.is_array() ? value : emptyList();
}

QStringList strList(const Json& value) {
    QStringList out;
    // Null elements stay in the result as "", so positions match those of the JSON list.
    for (const Json& item : list(value)) out.append(str(item));
    return out;
}

QList<qint64> intList(const Json& value) {
    QList<qint64> out;
    for (const Json& item : list(value)) out.append(integer(item));
    return out;
}

QString strOr(const Json& value, const char* key, const QString& fallback) {
    const Json& v = at(value, key);
    return v.is_null() ? fallback : str(v);
}

QString strOrEmpty(const Json& value, const char* key, const QString& fallback) {
    const QString s = strOr(value, key, fallback);
    return s.isEmpty() ? fallback : s;
}

// The fallback covers absence only: a text such as "abc" under the key gives 0, not the fallback.
qint64 intOr(const Json& value, const char* key, qint64 fallback) {
    const Json& v = at(value, key);
    return v.is_null() ? fallback : integer(v);
}

bool flagOr(const Json& value, const char* key, bool fallback) {
    const Json& v = at(value, key);
    return v.is_null() ? fallback : flag(v);
}

}  // namespace zk::shop_read
