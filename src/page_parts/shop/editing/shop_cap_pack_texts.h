// The texts of a pack difference's changed parameter values: none as "—",
// flags as "yes" or "no", lists and maps as their JSON, anything else plain.
#pragma once

#include "core/json.h"

#include <QString>

namespace zk {

QString shopPackValueText(const Json& value);
// "<old> → <new>", as the difference sheet's row shows it.
QString shopPackChangeText(const Json& oldValue, const Json& newValue);

}  // namespace zk
