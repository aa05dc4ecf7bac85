// Puts the pages built so far (shells, splash, feature-off) into the route tree;
// every other route shows the "not available yet" page until its feature lands.
#pragma once

#include "app/startup/splash_controller.h"
#include "app/startup/ui/register_signin_ui.h"

namespace zk {

struct ShellParts;
struct ShellSlots;

// splash: what every splash controller is built with; shellParts: what other
// areas put into the shells; shells: where the shells' controllers are for the
// pages inside them (both must outlive the shells); signin: what the sign-in
// pages and the guide shell are built with.
void registerFoundationPages(SplashDeps splash, const ShellParts& shellParts, ShellSlots& shells, SigninUiDeps signin);

}  // namespace zk
