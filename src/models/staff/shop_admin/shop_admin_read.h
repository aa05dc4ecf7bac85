// The lenient readers of the catalogue administration's replies: no reply
// shape ever makes them throw, a wrong type reads as a neutral value.
#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

namespace zk::shop_admin_read {

// The value when it is a map, else an empty map.
const Json& map(const Json& value);
// The value under key of a map; null when absent or value is no map.
const Json& at(const Json& value, const char* key);
bool has(const Json& value, const char* key);
// null gives ""; any other value its text form (the number 5 gives "5").
QString text(const Json& value);
// An integer unchanged, another number cut toward zero, anything else its
// text form read as a decimal integer; 0 when that fails.
qint64 integer(const Json& value);
// True only for true and the number 1.
bool flag(const Json& value);
// True only for the JSON true.
bool trueOnly(const Json& value);
// The value when it is a list, else an empty list.
const Json& list(const Json& value);
// Each element of a list in its text form; not a list: empty.
QStringList texts(const Json& value);

}  // namespace zk::shop_admin_read
