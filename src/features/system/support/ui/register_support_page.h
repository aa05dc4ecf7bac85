// The support page "/support" (its controller made as soon as the route opens).
#pragma once

#include "features/system/support/support_controller.h"

namespace zk {

void registerSupportPage(SupportDeps deps);

}  // namespace zk
