#include "features/app_lock_settings/ui/register_app_lock_settings.h"

#include "core/net/app_lifecycle.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "features/app_lock_settings/auto_lock_setting.h"
#include "features/app_lock_settings/xdg_autostart.h"
#include "features/app_lock_settings/ui/app_lock_keyring_notice.h"
#include "features/app_lock_settings/ui/app_lock_settings_tiles.h"
#include "services/system_pages/system_page_parts.h"
#include "widgets/ui/date_time_wheel_sheet.h"

#include <QPointer>

namespace zk {

void registerAppLockSettings(AppLockSettingsPorts ports) {
    registerXdgDesktopShell();
    SystemPageParts& parts = findOrPut<SystemPageParts>();
    parts.autostartVisible = [] { return DesktopAutostartState::visible(); };
    parts.autostartTile = [](QWidget* parent) -> QWidget* { return new DesktopAutostartTile(nullptr, {}, parent); };

    // The security rows belong to the app lock: without one there is nothing to set.
    if (!isRegistered<AppLockService>()) return;
    auto* autoLock = Registry::instance().put(std::make_unique<AutoLockSetting>(AppLockSettingsDeps{}, &showDateTimeWheel), {}, true);
    parts.keyringNotice = [](QWidget* parent) -> QWidget* { return new AppLockKeyringNotice(tryFind<AppLockService>(), parent); };
    parts.autoLockText = &autoLock->text();
    parts.openAutoLock = [setting = QPointer<AutoLockSetting>(autoLock)] {
        if (setting) runDetached(setting->open(), QStringLiteral("auto-lock wheel"));
    };
    parts.biometricVisible = [] { return BiometricUnlockState::visible(tryFind<AppLockService>()); };
    BiometricUnlockState::Hooks hooks;
    hooks.lacksOffDeviceFactor = lacksOffDeviceFactorRule(std::move(ports.localTotp));
    parts.biometricTile = [hooks](QWidget* parent) -> QWidget* {
        return new BiometricUnlockTile(AppLockSettingsDeps{}, hooks, tryFind<AppLifecycle>(), parent);
    };
}

}  // namespace zk
