// The readers the clone records share. They follow the clone replies' own
// rules, which are looser than the shop's: a flag is also the texts "1" and
// "true", and an integer text is read as decimal only. Nothing here fails.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_read.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

namespace zk::shop_clone_read {

inline const Json& m(const Json& value) {
    return shop_read::map(value);
}
inline const Json& at(const Json& value, const char* key) {
    return shop_read::at(value, key);
}
inline QString text(const Json& value) {
    return shop_read::str(value);
}
inline const Json& list(const Json& value) {
    return shop_read::list(value);
}

// An integer as it is, another number cut toward zero, anything else parsed
// as a decimal integer; 0 when that fails or does not fit.
inline qint64 integer(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) return 0;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18) return 0;
        return qint64(d);
    }
    if (value.is_null()) return 0;
    const QString t = text(value);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok, 10);
    // toLongLong takes surrounding blanks; a decimal text does not carry them.
    return ok && t == t.trimmed() ? n : 0;
}

inline bool flag(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<qint64>() == 1;
    if (value.is_number_float()) return value.get<double>() == 1.0;
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        return s == "1" || s == "true";
    }
    return false;
}

// Each element's text (null as ""); nothing when value is no list.
inline QStringList strs(const Json& value) {
    QStringList out;
    for (const Json& e : list(value)) out << text(e);
    return out;
}

template <typename T, typename Read>
QList<T> listOf(const Json& value, Read&& read) {
    QList<T> out;
    for (const Json& e : list(value)) out.append(read(m(e)));
    return out;
}

}  // namespace zk::shop_clone_read
