/*
 * Reads fields out of JSON whose shape is not assured, putting a neutral value in place of a wrong
 * type. map, at and list return references, either into the given value or to shared constant
 * empties, so calls nest without copying; the scalar readers then convert what was found.
 */
#include "models/staff/shop_admin/shop_admin_read.h"

#include <cmath>
#include <limits>

namespace zk::shop_admin_read {

namespace shop_admin_read_detail {

// Static because callers receive a reference that must outlive the call.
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

}  // namespace shop_admin_read_detail

// The result may point into value, so value must live as long as the reference is used.
const Json& map(const Json& value) { return value.is_object() ? value : shop_admin_read_detail::emptyMap(); }

const Json& at(const Json& value, const char* key) {
    if (!value.is_object()) return shop_admin_read_detail::nullJson();
    const auto it = value.find(key);
    return it == value.end() ? shop_admin_read_detail::nullJson() : *it;
}

bool has(const Json& value, const char* key) { return value.is_object() && value.contains(key); }

QString text(const Json& value) { return jsonText(value); }

qint64 integer(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            // A number beyond the signed range reads as 0 instead of wrapping to a negative one.
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        // Casting a double outside the qint64 range is undefined; 9.2e18 lies just below 2^63.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) return 0;
        return qint64(d);
    }
    bool ok = false;
    // The whole text must be an integer: " 12 " gives 12, "12.5" gives 0.
    const qint64 n = text(value).trimmed().toLongLong(&ok, 10);
    return ok ? n : 0;
}

bool flag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return integer(value) == 1;
    if (value.is_number_float()) return value.get<double>() == 1.0;
    return false;
}

bool trueOnly(const Json& value) { return value.is_boolean() && value.get<bool>(); }

const Json& list(const Json& value) { return value.is_array() ? value : shop_admin_read_detail::emptyList(); }

QStringList texts(const Json& value) {
    QStringList out;
    for (const Json& item : list(value)) out.append(text(item));
    return out;
}

}  // namespace zk::shop_admin_read
