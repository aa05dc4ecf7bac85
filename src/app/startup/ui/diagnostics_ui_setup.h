#pragma once

namespace zk {

// The window's part of the app's own services: the update check with its
// dialogs (needs the UpdateService and the window's overlay).
void registerUpdateCheck();

}  // namespace zk
