#include "layout/main_layout_controller.h"

#include "core/translator.h"

namespace zk {

void MainLayoutController::onInit() {
    ShellController::onInit();
    updateTitle(zk::tr(QStringLiteral("settings")));
}

void PayLayoutController::onInit() {
    ShellController::onInit();
    // At once, not after the frame: the page shown names the bar as soon as
    // the shell's outlet shows it (ShellOutlet::followRouteTitle).
    if (touchesShell()) title().set(zk::tr(QStringLiteral("scan")));
}

}  // namespace zk
