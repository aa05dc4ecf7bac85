// Lenient reading of a flow form's saved data, shared by the editors (their
// first texts) and the views (their row texts): whatever a value holds gives a
// text, never a failure.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

// A text as it is, a number as its decimal text, a flag as "true" or "false",
// a list or map as its JSON; missing and null give the empty text.
QString flowText(const Json& value);
// The text of data[key]; the empty text when data is no map or lacks the key.
QString flowText(const Json& data, const char* key);

}  // namespace zk
