// The window's part of the settings (area settings): the storage page, the
// host's desktop shell (start at login) and the app lock's rows on the system page.
#pragma once

#include "features/account/app_lock_settings/ui/register_app_lock_settings.h"

namespace zk {

class AppLifecycle;
class AppLockService;
class AuthService;
class DesktopShellService;
class Registry;
class ShellSlot;
struct StartupServices;
struct StepUpParts;
struct SystemPageParts;

// The storage page ("/main/storage") and the account settings pages (the hub
// and the pages it opens, the linked identities), before the route tree is
// first read; their bars go to mainShell. The step-up dialog comes later:
// stepUp is read when a page asks.
void registerSettingsPages(const StartupServices& app, const StepUpParts* stepUp, const ShellSlot* mainShell);

struct AppLockSettingsParts {
    AuthService* auth = nullptr;
    AppLockService* lock = nullptr;
    AppLifecycle* lifecycle = nullptr;
};

// Registers the desktop shell service of this host (the XDG autostart entry on
// Linux; answered, none without one) and fills the system page's security and desktop rows.
DesktopShellService* registerSettingsUi(Registry& reg, SystemPageParts& systemPage, AppLockSettingsParts parts,
                                        AppLockSettingsPorts ports);

}  // namespace zk
