// Puts the pages built so far (shells, splash, feature-off) into the route tree;
// every other route shows the "not available yet" page until its feature lands.
#pragma once

#include "app/startup/splash_controller.h"

namespace zk {

// splash: what every splash controller is built with.
void registerFoundationPages(SplashDeps splash = {});

}  // namespace zk
