#include "models/common/json_read.h"

#include <cmath>
#include <limits>

namespace zk::json_read {

namespace json_read_detail {

const Json& nullJson() {
    static const Json kNull;
    return kNull;
}

[[noreturn]] void typeError(const char* key, const char* expected, const Json& got) {
    throw ModelTypeError(std::string("\"") + key + "\" must be " + expected + ", got " + got.type_name());
}

}  // namespace json_read_detail

const Json& at(const Json& map, const char* key) {
    if (!map.is_object()) return json_read_detail::nullJson();
    const auto it = map.find(key);
    return it == map.end() ? json_read_detail::nullJson() : *it;
}

std::optional<qint64> truncatedNumber(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

QString strictText(const Json& map, const char* key, const QString& fallback) {
    const Json& v = at(map, key);
    if (v.is_null()) return fallback;
    if (!v.is_string()) json_read_detail::typeError(key, "a string", v);
    return toQString(v.get_ref<const std::string&>());
}

qint64 strictInt64(const Json& map, const char* key, qint64 fallback) {
    const Json& v = at(map, key);
    if (v.is_null()) return fallback;
    if (!v.is_number()) json_read_detail::typeError(key, "a number", v);
    const auto n = truncatedNumber(v);
    if (!n) throw ModelTypeError(std::string("\"") + key + "\" is out of range");
    return *n;
}

int strictInt(const Json& map, const char* key, int fallback) {
    const qint64 n = strictInt64(map, key, fallback);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw ModelTypeError(std::string("\"") + key + "\" is out of range");
    return int(n);
}

bool strictBool(const Json& map, const char* key, bool fallback) {
    const Json& v = at(map, key);
    if (v.is_null()) return fallback;
    if (!v.is_boolean()) json_read_detail::typeError(key, "a boolean", v);
    return v.get<bool>();
}

QString anyText(const Json& value, const QString& fallback) {
    if (value.is_null()) return fallback;
    if (value.is_string()) return toQString(value.get_ref<const std::string&>());
    return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool lenientBool(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value == Json(1);
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        return s == "1" || s == "true";
    }
    return false;
}

QString lenientStr(const Json& value, const QString& fallback) { return anyText(value, fallback); }

QList<Json> lenientList(const Json& value) {
    QList<Json> out;
    if (!value.is_array()) return out;
    for (const auto& e : value)
        if (e.is_object()) out.append(e);
    return out;
}

Json lenientMap(const Json& value) { return value.is_object() ? value : Json::object(); }

std::optional<qint64> lenientInteger(const Json& value) {
    if (value.is_number()) return truncatedNumber(value);
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = toQString(value.get_ref<const std::string&>()).trimmed().toLongLong(&ok, 10);
        if (ok) return n;
    }
    return std::nullopt;
}

}  // namespace zk::json_read
