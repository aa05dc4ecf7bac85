// Start-up of the display area: the text size and the content width the
// pages follow, and the screen service over the host's screen channel. The
// window phase hands the services to the scopes and the privacy mask
// (registerDisplayUi).
#pragma once

#include "services/display/app_diag_port.h"

#include <functional>

namespace zk {

class ContentWidthService;
class DesktopShellService;
class Registry;
class ScreenHost;
class ScreenService;
class TextScaleService;

struct DisplayServices {
    TextScaleService* textScale = nullptr;
    ContentWidthService* contentWidth = nullptr;
    ScreenService* screen = nullptr;
    ScreenHost* screenHost = nullptr;  // the screen channel's native side
};

// The text size and the content width (read from the default box when built).
DisplayServices registerDisplay(Registry& reg);
// The screen channel's native side, then the service over it. shell: the
// desktop shell whose tray shows the badge, asked when the badge changes (the
// window phase builds it); diag: where leaked holds are reported.
// Fills display's screen service and its channel's native side.
void registerScreen(Registry& reg, DisplayServices& display, std::function<DesktopShellService*()> shell, AppDiagSink diag);

}  // namespace zk
