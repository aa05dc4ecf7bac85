#include "app/startup/ui/diagnostics_ui_setup.h"

#include "core/registry.h"
#include "services/update/ui/update_notes_view.h"
#include "services/update/update_check_controller.h"
#include "services/update/update_service.h"

namespace zk {

void registerUpdateCheck() {
    auto* updates = tryFind<UpdateService>();
    if (!updates) return;
    Registry::instance().put(std::make_unique<UpdateCheckController>(updates, updateCheckUiPorts()), {}, true);
}

}  // namespace zk
