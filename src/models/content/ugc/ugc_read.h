// The tolerant readers every UGC record is built with. A missing key reads as
// null and no reader throws on a wrong type: each falls back to its default.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk::ugc_read {

// The value under key, or null when m is not a map or lacks the key.
const Json& at(const Json& m, const char* key);
bool has(const Json& m, const char* key);

// null gives ""; any other value its text form (numbers in decimal, booleans
// as true and false).
QString str(const Json& v);
// An integer as it is, another number truncated toward zero, anything else
// its text parsed as an integer; def when that fails.
qint64 integer(const Json& v, qint64 def = 0);
// As integer, saturated to the range of int.
int int32(const Json& v, int def = 0);
// null gives none; anything else integer.
std::optional<qint64> intOrNull(const Json& v);
// Only the boolean true, the number 1 and the text "true".
bool boolean(const Json& v);
// A map as it is; anything else an empty map.
const Json& map(const Json& v);
// A list gives the text form of each element (null becomes "null").
QStringList strs(const Json& v);
// The list itself, or an empty list.
const Json& list(const Json& v);

inline QString str(const Json& m, const char* key) {
    return str(at(m, key));
}
inline int int32(const Json& m, const char* key, int def = 0) {
    return int32(at(m, key), def);
}
inline qint64 integer(const Json& m, const char* key, qint64 def = 0) {
    return integer(at(m, key), def);
}
inline bool boolean(const Json& m, const char* key) {
    return boolean(at(m, key));
}
inline const Json& map(const Json& m, const char* key) {
    return map(at(m, key));
}

// Each element of a list read by fn, a non-map element as an empty map.
template <typename T, typename Fn>
QList<T> records(const Json& v, Fn fn) {
    QList<T> out;
    const Json& l = list(v);
    out.reserve(static_cast<qsizetype>(l.size()));
    for (const Json& e : l) out.append(fn(map(e)));
    return out;
}

// Each map element of a list read by fn; other elements are skipped.
template <typename T, typename Fn>
QList<T> mapRecords(const Json& v, Fn fn) {
    QList<T> out;
    for (const Json& e : list(v))
        if (e.is_object()) out.append(fn(e));
    return out;
}

}  // namespace zk::ugc_read
