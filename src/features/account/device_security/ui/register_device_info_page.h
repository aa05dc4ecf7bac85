// Puts the device and security page and its binding under "/main/device_info";
// start-up calls it before the route tree is first read.
#pragma once

#include "features/account/device_security/device_page_context.h"

#include <memory>

namespace zk {

// deps: the services each visit is built with. The window's parts (the
// dialogs, the step-up dialog) come after the route tree: the window phase
// fills them in before the first visit. The name prompt and the refresh icon
// are the page's own when left empty.
void registerDeviceInfoPage(std::shared_ptr<const DeviceInfoDeps> deps);

}  // namespace zk
