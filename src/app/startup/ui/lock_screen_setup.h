// Connects the session service to the lock screen and the overlay host.
#pragma once

namespace zk {

class AuthService;

// Call once the overlay dialogs are registered.
void installLockScreen(AuthService& session);

}  // namespace zk
