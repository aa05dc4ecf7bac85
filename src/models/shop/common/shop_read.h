// The lenient readers every shop record uses. The marketplace server's JSON is
// loosely typed, so a reader never fails: a wrong-typed value reads as its
// default and a record made of nothing but defaults is still a record.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::shop_read {

// A map as it is; any other value as an empty map.
const Json& map(const Json& value);
// The value under key of a map; null when absent or when value is no map.
const Json& at(const Json& value, const char* key);
// True when key is present and not null.
bool has(const Json& value, const char* key);
// Absent and null give ""; other values their printed form (12 -> "12", true -> "true").
QString str(const Json& value);
// An integer as it is; a fraction cut toward zero; other values printed and
// parsed (white space, a sign and "0x" allowed); 0 when nothing fits 64 bits.
qint64 integer(const Json& value);
// True only for true and the number 1.
bool flag(const Json& value);
// The elements of a list; nothing for any other value.
const Json& list(const Json& value);
QStringList strList(const Json& value);
QList<qint64> intList(const Json& value);

// Every element through read, wrong-typed ones included (they read as defaults).
template <typename T, typename Read>
QList<T> listOf(const Json& value, Read&& read) {
    QList<T> out;
    const Json& items = list(value);
    out.reserve(static_cast<qsizetype>(items.size()));
    for (const Json& item : items) out.append(read(item));
    return out;
}

// A text under key with its own default when absent or null.
QString strOr(const Json& value, const char* key, const QString& fallback);
// As strOr, the default also replacing an empty text.
QString strOrEmpty(const Json& value, const char* key, const QString& fallback);
qint64 intOr(const Json& value, const char* key, qint64 fallback);
bool flagOr(const Json& value, const char* key, bool fallback);

}  // namespace zk::shop_read
