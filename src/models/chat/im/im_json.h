// The reading rules of the IM records, for server JSON and for the rows of
// the local store alike. Nothing here throws on a value of the wrong type.
//
// - texts: missing or null is "", any other value its text form (42 is "42");
// - integers: missing or null is the default, a number truncated toward zero,
//   anything else read as text and parsed as a decimal integer (the default
//   when that fails);
// - booleans from the server: true only for the JSON value true;
// - booleans in store rows: written as 1 and 0, true only when the value is 1.
#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

namespace zk::im_json {

QString text(const Json& map, const char* key);
qint64 integer(const Json& map, const char* key, qint64 fallback = 0);
// As integer, and the fallback when the value does not fit an int.
int int32(const Json& map, const char* key, int fallback = 0);
bool flag(const Json& map, const char* key);
bool rowFlag(const Json& map, const char* key);
// The text forms of a list's elements; empty for anything but a list.
QStringList texts(const Json& value);

// One value by the integer rule.
qint64 integerOf(const Json& value, qint64 fallback);

}  // namespace zk::im_json
