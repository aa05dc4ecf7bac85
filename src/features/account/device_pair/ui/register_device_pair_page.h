// The pairing page at its route, one controller per visit.
#pragma once

#include "features/account/device_pair/device_pair_controller.h"

namespace zk {

void registerDevicePairPage(DevicePairDeps deps);

}  // namespace zk
