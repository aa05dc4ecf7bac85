// Puts the app lock's settings and start at login on the system page: the
// keyring notice, the auto-lock row and its wheel, the biometric switch and the
// start-at-login switch over the host's desktop shell.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class AppLifecycle;
class AppLockService;
class AuthService;
class DesktopShellService;
class Registry;
struct SystemPageParts;

struct AppLockSettingsPorts {
    // Whether the account's authenticator may live on this device (the lock
    // re-check's answer); none: it may.
    std::function<QCoro::Task<bool>()> localTotp;
};

// What the rows are built over; every one outlives the system page.
struct AppLockSettingsWiring {
    AuthService* auth = nullptr;          // the session: its lock screen confirms a change
    AppLockService* lock = nullptr;       // none: no security rows
    AppLifecycle* lifecycle = nullptr;    // the biometric switch probes again at every resume
    DesktopShellService* shell = nullptr; // none: no start-at-login row
    AppLockSettingsPorts ports;
};

// Fills the system page's security and desktop parts; reg keeps the auto-lock
// setting for the app's life. Call before the system page is first built.
void registerAppLockSettings(Registry& reg, SystemPageParts& parts, AppLockSettingsWiring wiring);

}  // namespace zk
