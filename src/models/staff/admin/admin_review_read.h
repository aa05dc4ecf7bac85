// The strict scalar rules the staff review readers share. Each failure throws
// the reader's own error type with its prefix followed by the field's name, so
// a refused reply names the first field that broke it.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk::admin_review_read {

// The value under key, null when absent or when map is no map.
const Json& at(const Json& map, const char* key);
// An integer, or a finite number with no fraction within ±(2^53 − 1); else none.
std::optional<qint64> exactInt(const Json& value);
// A number in decimal (by exactInt), anything else as text; none unless the
// result is 1 to 20 digits without a leading zero.
std::optional<QString> idText(const Json& value);

}  // namespace zk::admin_review_read
