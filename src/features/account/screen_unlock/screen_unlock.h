// One lock-screen request: what it asks for (a new secret, or the present one
// to confirm or to open the app-lock key), its step (biometric first step,
// secret, fallback, server re-check) and the rules of each attempt.
//
// Wrong secrets are counted by the app lock itself, persistently, so a restart
// does not reset the count; a right secret always opens. The app lock wipes
// itself on the last allowed wrong entry, and the request then has the session
// delete the app lock (keeping the wallets).
#pragma once

#include "core/rx.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "services/account/app_lock/unlock_biometrics.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/app_lock/unlock_types.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ScreenUnlockSession;

// What every lock-screen request works with; none of the pointers is owned.
struct ScreenUnlockDeps {
    // The app lock whose secret is entered; none: nothing can be checked or set.
    AppLockService* lock = nullptr;
    // The host's biometric unlock; none: biometric unlock is unsupported.
    UnlockBiometrics* bio = nullptr;
    // Restores the session once the lock opens and deletes the app lock.
    ScreenUnlockSession* session = nullptr;
    // The server re-check of the biometric fallback, and the wipe.
    AppLockRecheck* recheck = nullptr;
};

class ScreenUnlock : public QObject, public std::enable_shared_from_this<ScreenUnlock> {
    Q_OBJECT
public:
    // The change a re-confirmation guards; awaited after the right secret.
    using VerifiedCallback = std::function<QCoro::Task<>()>;

    static constexpr int kBioFailLimit = 5;

    static std::shared_ptr<ScreenUnlock> create(ScreenUnlockDeps deps, UnlockMode mode, UnlockOperat operation,
                                                UnlockType type, VerifiedCallback onVerified = {});
    ScreenUnlock(ScreenUnlockDeps deps, UnlockMode mode, UnlockOperat operation, UnlockType type,
                 VerifiedCallback onVerified = {});

    const ScreenUnlockDeps& deps() const { return m_deps; }

    // The entry components switch a create request to verify once its new
    // secret is confirmed, and set the type they collected.
    UnlockMode mode() const { return m_mode; }
    void setMode(UnlockMode mode) { m_mode = mode; }
    UnlockType unlockType() const { return m_unlockType; }
    void setUnlockType(UnlockType type) { m_unlockType = type; }
    UnlockOperat operation() const { return m_operation; }
    bool hasVerifiedCallback() const { return static_cast<bool>(m_onVerified); }

    // Number of the present secret attempt, from 1: the app lock's count of
    // wrong entries plus one.
    int failCount() const;
    int bioFails() const { return m_bioFails; }
    bool busy() const { return m_busy; }

    // The step; computed on first use.
    Rx<BioGate>& gate();
    Rx<bool>& recheckBusy() { return m_recheckBusy; }
    Rx<bool>& recheckFailed() { return m_recheckFailed; }
    // A final re-check answer (only the wipe is left), none otherwise.
    Rx<std::optional<RecheckResult>>& recheckResult() { return m_recheckResult; }

    // A typed secret; true when it was right. Overlapping attempts and attempts
    // in the biometric or re-check step answer false without counting.
    QCoro::Task<bool> verify(QString secret);
    // Sets the new secret of a create request. Errors of the app lock propagate.
    QCoro::Task<> save(QString secret);
    QCoro::Task<BioUnlockResult> checkBiometric(std::function<bool()> stillMine);
    bool biometricAllowed();
    QCoro::Task<> retryRecheck();
    // True when the user confirmed the wipe.
    QCoro::Task<bool> wipeFromLock();

Q_SIGNALS:
    // The request is done: the lock screen closes.
    void closeRequested();

private:
    BioGate initialGate() const;
    QCoro::Task<> enterFallback();
    QCoro::Task<> recheckAndFinish();
    QCoro::Task<> finishFallback();
    QCoro::Task<> lockWiped();
    QCoro::Task<> restoreSession();

    ScreenUnlockDeps m_deps;
    UnlockMode m_mode;
    UnlockOperat m_operation;
    UnlockType m_unlockType;
    VerifiedCallback m_onVerified;
    int m_bioFails = 0;
    bool m_busy = false;
    bool m_gateComputed = false;
    Rx<BioGate> m_gate{BioGate::none};
    Rx<bool> m_recheckBusy{false};
    Rx<bool> m_recheckFailed{false};
    Rx<std::optional<RecheckResult>> m_recheckResult;
};

}  // namespace zk
