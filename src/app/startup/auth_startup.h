// The start-up decision after the splash: where the user lands. The composition
// root registers the session service's landing as the AuthStartup; without one
// the device has no saved sign-in and the user lands as a guest.
#pragma once

#include "routing/guards.h"
#include "services/account/app_lock/app_lock_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

// Raised when the app-lock store cannot be used; its text is the translated
// "app_lock_storage_unavailable".
using AppLockUnavailable = AppLockStoreUnavailable;

class AuthStartup {
public:
    virtual ~AuthStartup() = default;
    // Releases the boot gate, takes the remembered deep link and opens the
    // app-lock gate, the guest shell or the signed-in shell.
    virtual QCoro::Task<> startup() = 0;
};

// The decision for a device without a saved sign-in.
class SignedOutStartup : public AuthStartup {
public:
    QCoro::Task<> startup() override;
};


}  // namespace zk
