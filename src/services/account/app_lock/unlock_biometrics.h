// What the lock screen needs of the host's biometric unlock and of the stored
// fallback mark. The app lock implements it where the host has a biometric
// store; without a registered one biometric unlock is simply unsupported,
// which is the case on this Linux host.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

enum class BioUnlockResult { ok, cancelled, failed, lockout, unavailable, changed };

class UnlockBiometrics {
public:
    virtual ~UnlockBiometrics() = default;

    // The host offers a biometric store.
    virtual bool bioSupported() const = 0;
    // Biometric unlock is switched on.
    virtual bool bioEnabled() const = 0;
    // A biometric failure forced the fallback; the next unlock needs the re-check.
    virtual bool fallbackPending() const = 0;

    // stillMine answers whether the attempt still belongs to the showing lock screen.
    virtual QCoro::Task<BioUnlockResult> verifyBiometric(std::function<bool()> stillMine) = 0;
    // Stores the fallback mark; false when it could not be written.
    virtual QCoro::Task<bool> markFallbackPending() = 0;
    virtual QCoro::Task<> clearFallbackPending() = 0;
    // Cancels a prompt that is still open.
    virtual void cancelBiometric() = 0;

};

}  // namespace zk
