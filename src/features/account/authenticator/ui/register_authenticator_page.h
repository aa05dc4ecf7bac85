// Puts the authenticator page and its binding under "/authenticator"; start-up
// calls it before the route tree is first read.
#pragma once

#include "features/account/authenticator/authenticator_controller.h"

#include <memory>

namespace zk {

class OverlayHost;

// What each visit is built with. The window's parts (the dialogs, the
// overlay, the navigation) come after the route tree: the window phase fills
// them in before the first visit.
struct AuthenticatorPageDeps {
    AuthenticatorController::Deps controller;
    OverlayHost* overlay = nullptr;
};

void registerAuthenticatorPage(std::shared_ptr<const AuthenticatorPageDeps> deps);

}  // namespace zk
