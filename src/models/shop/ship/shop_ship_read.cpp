/*
 * Reads values out of loosely typed JSON, giving a default where the type does not fit. m(), at()
 * and list() hand out references, either into the value passed in or to a shared constant, so that
 * value has to outlive the result. text() is the common base: n() adds a fallback to it, and
 * integer() parses its output when the value is no number.
 */
#include "models/shop/ship/shop_ship_read.h"
#include "core/json.h"

#include <cmath>
#include <limits>

namespace zk::shop_ship_read {

namespace shop_ship_read_detail {

// Static, so the reference at() returns for a missing key stays valid after the call.
const Json& nullJson() {
    static const Json value;
    return value;
}

}  // namespace shop_ship_read_detail

const Json& m(const Json& value) {
    static const Json empty = Json::object();
    return value.is_object() ? value : empty;
}

const Json& at(const Json& value, const char* key) {
    if (!value.is_object()) return shop_ship_read_detail::nullJson();
    const auto it = value.find(key);
    return it == value.end() ? shop_ship_read_detail::nullJson() : *it;
}

QString text(const Json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return toQString(value.get<std::string>());
    return toQString(value.dump());
}

QString n(const Json& value, const QString& fallback) {
    const QString t = text(value);
    return t.isEmpty() ? fallback : t;
}

qint64 integer(const Json& value) {
    // Tested before the signed case, which unsigned numbers also satisfy. A value above the qint64
    // maximum is held at that maximum instead of turning negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                  : static_cast<qint64>(u);
    }
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Casting a double outside the qint64 range is undefined, so the limit 9.2e18 sits just
        // below 2^63, about 9.22e18. Beyond it, 0 is returned, not the maximum as for unsigned
        // numbers.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
        return static_cast<qint64>(d);
    }
    bool ok = false;
    // " 42 " gives 42, while "4.5", true and null give 0.
    const qint64 v = text(value).trimmed().toLongLong(&ok, 10);
    return ok ? v : 0;
}

bool flag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    // 1.0 also counts as true; the text "1" does not.
    if (value.is_number()) return value == 1;
    return false;
}

const Json& list(const Json& value) {
    static const Json empty = Json::array();
    return value.is_array() ? value : empty;
}

}  // namespace zk::shop_ship_read
