#include "widgets/kit_motion.h"

namespace zk {

Rx<bool>& KitMotion::reduced() {
    static Rx<bool> flag{false};
    return flag;
}

}  // namespace zk
