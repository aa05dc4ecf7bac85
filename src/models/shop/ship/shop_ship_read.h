// The lenient readers of the shipping records: a wrong-typed or missing value
// reads as its default and reading never fails.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk::shop_ship_read {

// A map as it is; anything else as an empty map.
const Json& m(const Json& value);
// The value under key of a map; null when absent or when value is no map.
const Json& at(const Json& value, const char* key);
// "" for null, a text as it is, anything else printed (numbers in decimal).
QString text(const Json& value);
// The text, or fallback when that is empty.
QString n(const Json& value, const QString& fallback = QStringLiteral("0"));
// An integer as it is, a fraction cut toward zero, anything else parsed from
// its text as a decimal integer; 0 when that fails.
qint64 integer(const Json& value);
// True only for true and the number 1.
bool flag(const Json& value);
// The elements of a list; nothing for any other value.
const Json& list(const Json& value);

}  // namespace zk::shop_ship_read
