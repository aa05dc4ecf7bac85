// A dictionary whose node flags changed is saved only through approval: the
// request carries the whole edited dictionary and a reason, and approvers see
// which node flags it changes against the dictionary of the moment.
#pragma once

#include "core/json.h"
#include "features/flow/forms/form_value_rules.h"

#include <QString>

namespace zk {

inline constexpr qsizetype kDictFlagsMaxBytes = 16384;

// The UTF-8 length of the map's compact JSON, as it is sent.
qsizetype dictFlagsFormBytes(const Json& map);
// A node's name: the present language's, else "zh", else "default"; else "#" and the id.
QString dictFlagsLabel(const Json& names, qint64 id);
// "items" of a map when it is a list; else an empty list.
Json dictFlagsItemsOf(const Json& value);
// The dictionary editor handed over a name, a base version, data and names.
bool dictFlagsReady(const Json& initial);
// Errors under "reason" ("dict_flags_err_reason", else "dict_flags_err_size");
// data {"dict", "base", "data", "names", "reason"}. Nothing for a form that is not ready.
FormCheck checkDictFlags(const Json& initial, const QString& reason);

}  // namespace zk
