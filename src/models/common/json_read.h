// Readers of server records. Strict readers fail the whole parse with a
// ModelTypeError when a key holds a value of the wrong JSON type (a missing
// key or null gives the default); lenient readers never fail.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zk {

class ModelTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_read {

// The value under key, or null when the map has no such key (or is no map).
const Json& at(const Json& map, const char* key);

// Text fields: a JSON string, else the fallback for missing/null; another type throws.
QString strictText(const Json& map, const char* key, const QString& fallback = {});
// Integer fields: a JSON number truncated toward zero; another type, or a number
// outside the 64-bit range, throws.
qint64 strictInt64(const Json& map, const char* key, qint64 fallback = 0);
// As strictInt64, and outside the int range throws too.
int strictInt(const Json& map, const char* key, int fallback = 0);
bool strictBool(const Json& map, const char* key, bool fallback);

// The number truncated toward zero, or none for a non-number or one out of range.
std::optional<qint64> truncatedNumber(const Json& value);
// Any value as text: strings as they are, numbers in decimal, booleans as
// "true"/"false", null as the fallback, lists and maps as compact JSON.
QString anyText(const Json& value, const QString& fallback = {});

// Lenient readers shared by the record readers.
// True for true, the number 1, the text "1" and the text "true".
bool lenientBool(const Json& value);
// The fallback for null, else the value as text.
QString lenientStr(const Json& value, const QString& fallback = {});
// The objects of a list (other elements dropped); empty for anything but a list.
QList<Json> lenientList(const Json& value);
// The value when it is an object, else an empty object.
Json lenientMap(const Json& value);
// The integer of a number (truncated toward zero) or of a decimal text; none
// for anything else and for values beyond the 64-bit range (1e300, 20 digits).
std::optional<qint64> lenientInteger(const Json& value);

}  // namespace json_read
}  // namespace zk
