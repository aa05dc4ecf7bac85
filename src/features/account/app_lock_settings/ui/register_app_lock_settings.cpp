#include "features/account/app_lock_settings/ui/register_app_lock_settings.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "features/account/app_lock_settings/auto_lock_setting.h"
#include "features/account/app_lock_settings/ui/app_lock_keyring_notice.h"
#include "features/account/app_lock_settings/ui/app_lock_settings_tiles.h"
#include "services/system/pages/system_page_parts.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QPointer>

namespace zk {

void registerAppLockSettings(Registry& reg, SystemPageParts& parts, AppLockSettingsWiring wiring) {
    if (DesktopShellService* shell = wiring.shell) {
        parts.autostartVisible = [shell] { return DesktopAutostartState::visible(shell); };
        parts.autostartTile = [shell](QWidget* parent) -> QWidget* { return new DesktopAutostartTile(shell, {}, parent); };
    }

    // The security rows belong to the app lock: without one there is nothing to set.
    AppLockService* lock = wiring.lock;
    if (!lock || !wiring.auth) return;
    const AppLockSettingsDeps deps = appLockSettingsDepsOf(*wiring.auth, lock);
    auto* autoLock = reg.put(std::make_unique<AutoLockSetting>(deps, &showDateTimeWheel), {}, true);
    parts.keyringNotice = [lock](QWidget* parent) -> QWidget* {
        return new AppLockKeyringNotice(lock->secretsPersisted(), parent);
    };
    parts.autoLockText = &autoLock->text();
    parts.openAutoLock = [setting = QPointer<AutoLockSetting>(autoLock)] {
        if (setting) setting->show();
    };
    // Biometric unlock only where the host has a biometric store.
    if (!lock->bioSupported()) return;
    parts.biometricVisible = [lock] { return BiometricUnlockState::visible(lock); };
    BiometricUnlockState::Hooks hooks;
    hooks.lacksOffDeviceFactor = lacksOffDeviceFactorRule(*wiring.auth, std::move(wiring.ports.localTotp));
    parts.biometricTile = [deps, hooks, lifecycle = wiring.lifecycle](QWidget* parent) -> QWidget* {
        return new BiometricUnlockTile(deps, hooks, lifecycle, parent);
    };
}

}  // namespace zk
