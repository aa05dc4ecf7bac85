// What the lock screen needs of the session service: restoring the signed-in
// session once the app-lock key is open, peeking at the saved session for the
// server re-check, and removing the app lock. The session service implements
// it; the composition root registers it as ScreenUnlockSession.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ScreenUnlockSession {
public:
    virtual ~ScreenUnlockSession() = default;

    // Opens the active account's saved session with the open app-lock key and
    // enters the signed-in shell (or the logged-out target).
    virtual QCoro::Task<> restoreSession() = 0;
    // Applies the active account's saved session without activating it; true
    // when applied. Never throws.
    virtual QCoro::Task<bool> peekActiveSession() = 0;
    virtual bool isLoggedIn() const = 0;
    // The active account's serial number; "" when none.
    virtual QString activeSn() const = 0;
    // Wipes the local account data (keeping the wallets when asked) and
    // replaces an open lock screen's request by a create request.
    virtual QCoro::Task<> deleteAppLock(bool keepWallets) = 0;
    // Asks the user to confirm wiping the wallets of the device's accounts,
    // then deletes the app lock with them.
    virtual QCoro::Task<> deleteAppLockByUser() = 0;

};

}  // namespace zk
