// The readers of the flow engine's records. Every flow record is read through
// these, so one reply shape is read the same way everywhere; none of them fails.
#pragma once

#include "core/json.h"
#include "core/text/lang_name_rules.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zk::flow_read {

// The value's text form (a number as it prints); "" for null or a missing key.
QString text(const Json& map, const char* key);
// A number truncated; any other value's text parsed as a decimal integer; else 0.
qint64 integer(const Json& map, const char* key);
// integer() held to the int range (0 outside it), for the small vocabularies.
int code(const Json& map, const char* key);
// integer() as milliseconds since the epoch; none below 1.
std::optional<QDateTime> time(const Json& map, const char* key);
// The value when it is an object, else an empty object.
Json object(const Json& map, const char* key);
// The object entries of a list (others skipped); empty for anything but a list.
QList<Json> objects(const Json& value);
// Each key of an object to its value's text form (null gives ""); else empty.
LangNames names(const Json& map, const char* key);
// True only for the JSON boolean true.
bool flag(const Json& map, const char* key);
// The value's text form of any JSON value.
QString textOf(const Json& value);
// integer() of one value.
qint64 integerOf(const Json& value);

}  // namespace zk::flow_read
