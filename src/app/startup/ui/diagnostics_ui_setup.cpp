/*
 * Registers the update check controller over the registered update service; its ports come from
 * the update dialogs, with installing handed to the host's platform object.
 */
#include "app/startup/ui/diagnostics_ui_setup.h"

#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "services/update/ui/update_notes_view.h"
#include "services/update/update_check_controller.h"
#include "services/update/update_service.h"

namespace zk {

void registerUpdateCheck() {
    auto* updates = tryFind<UpdateService>();
    // Without an UpdateService no controller is registered, so code looking it up must allow for
    // none.
    if (!updates) return;
    UpdateCheckPorts ports = updateCheckUiPorts();
    // The host's own package set-up ("apk"); this desktop host answers false.
    ports.install = [](QString path) { return PlatformService::to().pf().installPackage(std::move(path)); };
    Registry::instance().put(std::make_unique<UpdateCheckController>(updates, std::move(ports)), {}, true);
}

}  // namespace zk
