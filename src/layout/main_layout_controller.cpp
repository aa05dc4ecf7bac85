#include "layout/main_layout_controller.h"

#include "core/translator.h"

namespace zk {

void MainLayoutController::onInit() {
    ShellController::onInit();
    updateTitle(zk::tr(QStringLiteral("settings")));
}

void PayLayoutController::onInit() {
    ShellController::onInit();
    if (touchesShell()) updateTitle(zk::tr(QStringLiteral("scan")));
}

}  // namespace zk
