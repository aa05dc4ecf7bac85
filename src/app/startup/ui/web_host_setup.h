#pragma once

namespace zk {

class RootWindow;

// The web host's live, chrome and bubble layers and the chat bubble's layer
// over the window's pages, and
// the route callback that tells the host the route on top.
void installWebLayers(RootWindow* window);

}  // namespace zk
