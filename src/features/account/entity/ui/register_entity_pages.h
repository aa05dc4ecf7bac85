// The three entity verification pages: the list, the application page and
// the document form, each built per visit from the deps.
#pragma once

#include "features/account/entity/entity_deps.h"

#include <memory>

namespace zk {

void registerEntityPages(std::shared_ptr<const EntityDeps> deps);

}  // namespace zk
