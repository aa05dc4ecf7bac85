// The one reduced-motion flag of the kit: true while the platform asks for
// animations to be left out. Components read it when they start an animation and
// follow its changes; its owner (the platform side) sets it, tests set it by hand.
#pragma once

#include "core/rx.h"

namespace zk {

class KitMotion {
public:
    // False until the platform says otherwise.
    static Rx<bool>& reduced();
};

}  // namespace zk
