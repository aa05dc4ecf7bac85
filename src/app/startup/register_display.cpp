/*
 * Registers the display services in two steps sharing one struct. The first fills the text scale
 * and content width and leaves both screen pointers null; the second fills those in.
 */
#include "app/startup/register_display.h"

#include "core/registry.h"
#include "platform/channels/screen_host.h"
#include "services/display/content_width_service.h"
#include "services/display/screen_service.h"
#include "services/display/text_scale_service.h"

namespace zk {

DisplayServices registerDisplay(Registry& reg) {
    DisplayServices out;
    out.textScale = reg.put(std::make_unique<TextScaleService>(), {}, true);
    out.contentWidth = reg.put(std::make_unique<ContentWidthService>(), {}, true);
    return out;
}

// Changes the caller's struct in place, so it takes the one registerDisplay returned. The shell is
// passed as a function, which lets it be built later.
void registerScreen(Registry& reg, DisplayServices& display, std::function<DesktopShellService*()> shell, AppDiagSink diag) {
    // The channel's native side before the service that calls it.
    display.screenHost = reg.put(std::make_unique<ScreenHost>(), {}, true);
    display.screen = reg.put(std::make_unique<ScreenService>(hostScreenFacts, std::move(shell), std::move(diag)), {}, true);
}

}  // namespace zk
