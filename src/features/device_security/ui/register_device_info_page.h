// Puts the device and security page and its binding under "/main/device_info";
// start-up calls it before the route tree is first read.
#pragma once

namespace zk {

void registerDeviceInfoPage();

}  // namespace zk
