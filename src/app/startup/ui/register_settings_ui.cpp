#include "app/startup/ui/register_settings_ui.h"

#include "app/startup/register_diag.h"
#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/app_lock_settings/xdg_autostart.h"
#include "features/storage/ui/register_storage_page.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "services/files/storage_usage_service.h"

namespace zk {

void registerSettingsPages(Registry& reg, const ShellSlot* mainShell) {
    if (auto* usage = reg.tryFind<StorageUsageService>()) registerStoragePage(*usage, mainShell);
}

DesktopShellService* registerSettingsUi(Registry& reg, SystemPageParts& systemPage, AppLockSettingsParts parts,
                                        AppLockSettingsPorts ports) {
    AppLockSettingsWiring wiring;
    if (auto shell = makeXdgDesktopShell(appDiagSink())) wiring.shell = reg.put(std::move(shell), {}, true);
    wiring.auth = parts.auth;
    wiring.lock = parts.lock;
    wiring.lifecycle = parts.lifecycle;
    wiring.ports = std::move(ports);
    DesktopShellService* shell = wiring.shell;
    registerAppLockSettings(reg, systemPage, std::move(wiring));
    return shell;
}

}  // namespace zk
