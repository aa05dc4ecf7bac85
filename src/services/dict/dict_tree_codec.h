// The wire and storage form of dictionaries: a tree is {"name", "version",
// "maxdepth", "items"}, an item {"id", "name", "icon", "flags", "children"}.
#pragma once

#include "core/json.h"
#include "widgets/dict_service.h"

namespace zk {

// Texts read from any value; "maxdepth" a number (1 when absent); "items" and
// "children" lists of maps; only non-empty texts of "flags" count. A value of
// another type throws ModelTypeError.
DictTree dictTreeFromMap(const Json& map);
DictItem dictItemFromMap(const Json& map);
// "icon" and "flags" only when not empty; "children" always.
Json dictTreeToMap(const DictTree& tree);
Json dictItemToMap(const DictItem& item);

}  // namespace zk
