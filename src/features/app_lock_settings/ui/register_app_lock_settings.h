// Puts the app lock's settings and start at login on the system page: the
// keyring notice, the auto-lock row and its wheel, the biometric switch and,
// on Linux, the desktop shell part that keeps the autostart entry.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct AppLockSettingsPorts {
    // Whether the account's authenticator may live on this device (the lock
    // re-check's answer); none: it may.
    std::function<QCoro::Task<bool>()> localTotp;
};

// Fills SystemPageParts; call before the system page is first built.
void registerAppLockSettings(AppLockSettingsPorts ports = {});

}  // namespace zk
