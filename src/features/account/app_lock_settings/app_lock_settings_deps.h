// What the app lock's settings need: the app lock, the lock screen that
// confirms a change with the lock secret, and the toasts. Tests hand in fakes;
// the app builds them over its session (appLockSettingsDepsOf).
#pragma once

#include "core/result.h"
#include "core/snackbar_util.h"
#include "services/account/auth/auth_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct AppLockSettingsDeps {
    AppLockService* lock = nullptr;
    // Shows the lock screen for one request; completes when it closes.
    std::function<QCoro::Task<bool>(UnlockRequestSpec)> showUnlock;
    // A result's message in the style of its state.
    std::function<void(const Result&)> show;
    // A text in the style of a message type.
    std::function<void(const QString&, MessageType)> notify;

    // Fills the toasts that are missing with the snackbar's.
    AppLockSettingsDeps withDefaults() const;
};

// The app lock and the lock screen of the session that owns it.
AppLockSettingsDeps appLockSettingsDepsOf(AuthService& auth, AppLockService* lock);

// Asks for the app-lock secret on the lock screen in verify mode; onVerified
// runs once the secret was right. Answers whether it ran to its end (a failure
// inside it is shown by the lock screen, which then stays open).
QCoro::Task<bool> verifyAppLockPin(AppLockSettingsDeps deps, std::function<QCoro::Task<>()> onVerified);

}  // namespace zk
