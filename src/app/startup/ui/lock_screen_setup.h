// Connects the session service to the lock screen and the overlay host.
#pragma once

namespace zk {

// Call once the overlay dialogs are registered.
void installLockScreen();

}  // namespace zk
