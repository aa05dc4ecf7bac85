/*
 * Takes ids and whole numbers out of JSON without rounding or wrapping them; idText sends numbers
 * through exactInt first, then holds every text to one pattern.
 */
#include "models/staff/admin/admin_review_read.h"

#include <QRegularExpression>

#include <cmath>

namespace zk::admin_review_read {

const Json& at(const Json& map, const char* key) {
    // Static, so that the returned reference outlives the call.
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

std::optional<qint64> exactInt(const Json& value) {
    if (value.is_number_integer()) {
        // The signed read below would turn such a value negative.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<qint64>();
    }
    if (!value.is_number_float()) return std::nullopt;
    // Past this, neighbouring integers can share one double: 5.0 gives 5, 1e16 gives none.
    constexpr double kMaxExact = 9007199254740991.0;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kMaxExact) return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<QString> idText(const Json& value) {
    static const QRegularExpression id(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,19}")));
    QString text;
    if (value.is_number()) {
        // An id above INT64_MAX therefore passes only as text.
        const std::optional<qint64> n = exactInt(value);
        if (!n) return std::nullopt;
        text = QString::number(*n);
    } else {
        text = jsonText(value);
    }
    if (!id.match(text).hasMatch()) return std::nullopt;
    return text;
}

}  // namespace zk::admin_review_read
