// Puts the pages built so far (shells, splash, feature-off) into the route tree;
// every other route shows the "not available yet" page until its feature lands.
#pragma once

#include "app/startup/splash_controller.h"

namespace zk {

struct ShellParts;
struct ShellSlots;

// splash: what every splash controller is built with; shellParts: what other
// areas put into the shells; shells: where the shells' controllers are for the
// pages inside them (both must outlive the shells).
void registerFoundationPages(SplashDeps splash, const ShellParts& shellParts, ShellSlots& shells);

}  // namespace zk
