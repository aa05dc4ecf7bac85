// The window phase of the UI kit: the window's overlay for what opens outside
// a window, the dialogs over it and the toast presenter.
#pragma once

#include "platform/desktop_motion.h"

namespace zk {

struct KitPorts;
class Registry;
class RootWindow;
class Themes;
class WindowForeground;

// needs: the window (its overlay); foreground pauses toasts while the window is in the background.
// themes: the skin the toasts are painted in; none: plain.
void registerKitUi(Registry& reg, KitPorts& kit, RootWindow* window, WindowForeground& foreground, const Themes* themes);

// The kit's reduced motion follows the desktop's setting: read now, and again
// whenever the window comes back to the foreground (where the user changes it).
void followDesktopMotion(WindowForeground& foreground, CommandRunner run = processCommandRunner());

}  // namespace zk
