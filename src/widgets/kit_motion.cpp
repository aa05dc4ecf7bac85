#include "widgets/kit_motion.h"

#include "core/registry.h"

namespace zk {

namespace kit_motion_detail {
struct KitMotionState {
    Rx<bool> reduced{false};
};
}  // namespace kit_motion_detail

// A registry entry, so every test starts with motion on.
Rx<bool>& KitMotion::reduced() {
    return findOrPut<kit_motion_detail::KitMotionState>().reduced;
}

}  // namespace zk
