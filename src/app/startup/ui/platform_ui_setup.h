// The host's windowed facilities the platform object needs: the camera behind
// scanning and the file dialog behind picking.
#pragma once

#include <QWidget>

#include <functional>

namespace zk {

class PlatformPC;

// Sets the camera and the file dialog and binds the host object as the
// FilePickSource pages pick through. window answers the window dialogs belong
// to (may answer null).
void installPlatformUi(PlatformPC& platform, std::function<QWidget*()> window);

}  // namespace zk
