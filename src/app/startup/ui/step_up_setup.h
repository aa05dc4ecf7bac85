// Puts the step-up dialog on the window: registered as the StepUpVerifier every
// page asks, and installed in the lock screen's re-check.
#pragma once

namespace zk {

class RootWindow;

// Call once the window's overlay is registered.
void registerStepUpDialog(RootWindow* window);

}  // namespace zk
