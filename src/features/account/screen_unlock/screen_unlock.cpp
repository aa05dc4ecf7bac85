/*
 * Carries one unlock request from a typed secret or biometric check to closeRequested, with m_gate
 * holding the step the request is in. A biometric success moves bio to pin, where verify still
 * needs the secret; repeated failure or a lockout moves it to fallback, where a right secret leads
 * to recheck and only a good server answer to none. A request that starts without biometrics stays
 * at none and finishes straight from verify. m_busy keeps secret attempts from overlapping, and
 * m_recheckBusy does the same for the server check. Methods that change the step read it through
 * gate(), which works out the first value on demand.
 */
#include "features/account/screen_unlock/screen_unlock.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "services/account/app_lock/screen_unlock_session.h"

#include <QDebug>

namespace zk {

namespace screen_unlock_detail {
void successToast(const char* key) { SnackbarUtil::say(zk::tr(QString::fromLatin1(key)), MessageType::success); }

}  // namespace screen_unlock_detail

// The object has to be owned by a shared_ptr: the coroutines call shared_from_this, which throws
// std::bad_weak_ptr on an instance built on the stack or with plain new.
std::shared_ptr<ScreenUnlock> ScreenUnlock::create(ScreenUnlockDeps deps, UnlockMode mode, UnlockOperat operation,
                                                   UnlockType type, VerifiedCallback onVerified) {
    return std::make_shared<ScreenUnlock>(deps, mode, operation, type, std::move(onVerified));
}

ScreenUnlock::ScreenUnlock(ScreenUnlockDeps deps, UnlockMode mode, UnlockOperat operation, UnlockType type,
                           VerifiedCallback onVerified)
    : m_deps(deps), m_mode(mode), m_operation(operation), m_unlockType(type), m_onVerified(std::move(onVerified)) {}

QCoro::Task<> ScreenUnlock::restoreSession() {
    ScreenUnlockSession* session = m_deps.session;
    if (!session) {
        qWarning() << "lock screen: no session service installed to restore the session";
        co_return;
    }
    auto task = session->restoreSession();
    co_await task;
}

// With two wrong entries stored this gives 3, the attempt now being made. Without an app lock it
// gives 1.
int ScreenUnlock::failCount() const { return (m_deps.lock ? m_deps.lock->wrongEntries() : 0) + 1; }

Rx<BioGate>& ScreenUnlock::gate() {
    if (!m_gateComputed) {
        // The flag is set before the value, so a listener that calls gate() while set() runs does
        // not start the computation again.
        m_gateComputed = true;
        m_gate.set(initialGate());
    }
    return m_gate;
}

// Biometrics come first only for opening the lock or for a plain confirmation. A verify request
// with a callback guards a change, so it starts at none and goes straight to the secret.
BioGate ScreenUnlock::initialGate() const {
    if (m_mode != UnlockMode::verify) return BioGate::none;
    const bool mayUseBio =
        m_operation == UnlockOperat::read || (m_operation == UnlockOperat::verify && !m_onVerified);
    if (!mayUseBio) return BioGate::none;
    if (!m_deps.lock) return BioGate::none;
    const UnlockBiometrics* bio = m_deps.bio;
    if (!bio) return BioGate::none;
    // A pending fallback is tested before the biometric setting, so a request made after a restart
    // resumes in the fallback even while biometrics are still enabled and supported.
    if (bio->fallbackPending()) return BioGate::fallback;
    if (bio->bioEnabled() && bio->bioSupported()) return BioGate::bio;
    return BioGate::none;
}

// Reads the enabled setting again besides the step, because the step is computed once and
// biometrics may have been switched off since.
bool ScreenUnlock::biometricAllowed() {
    const UnlockBiometrics* bio = m_deps.bio;
    return gate().get() == BioGate::bio && bio && bio->bioEnabled();
}

QCoro::Task<bool> ScreenUnlock::verify(QString secret) {
    auto self = shared_from_this();  // alive until the attempt ends, even when replaced
    // The step is remembered so that it can be compared after the wait; the app lock's answer only
    // counts for the step it was asked in.
    const BioGate before = gate().get();
    if (before == BioGate::bio || before == BioGate::recheck) co_return false;
    if (m_busy) co_return false;
    // A create request has nothing stored to compare with.
    if (m_operation == UnlockOperat::save) co_return false;

    if (!m_deps.lock) throw std::logic_error("lock screen: no app lock");
    AppLockService& lock = *m_deps.lock;
    const auto entryMode =
        m_operation == UnlockOperat::read ? AppLockService::EntryMode::unlock : AppLockService::EntryMode::verify;
    m_busy = true;
    AppLockService::EntryResult result;
    try {
        auto task = lock.enter(std::move(secret), entryMode);
        result = co_await task;
    } catch (...) {
        // The flag is cleared on the error path too; otherwise one exception would make every
        // later verify and save return at once.
        m_busy = false;
        throw;
    }
    m_busy = false;

    // A wipe is handled before the step is compared, so the session deletes the app lock even if
    // the step changed during the wait.
    if (result == AppLockService::EntryResult::wiped) {
        auto wiped = lockWiped();
        co_await wiped;
        co_return false;
    }
    if (gate().get() != before) co_return false;
    if (result != AppLockService::EntryResult::unlocked) co_return false;

    if (before == BioGate::fallback) {
        // The step changes before the server is asked, so another verify is refused from here on.
        // The result is true even if the re-check then fails, because it only says that the secret
        // was right.
        m_gate.set(BioGate::recheck);
        auto recheck = recheckAndFinish();
        co_await recheck;
        co_return true;
    }
    // The guarded change runs before the toast and the close signal. If the callback throws,
    // neither happens and the exception reaches the caller of verify.
    if (m_operation == UnlockOperat::verify && m_onVerified) {
        auto callback = m_onVerified();
        co_await callback;
    }
    screen_unlock_detail::successToast("unlock_success");
    // The screen is told to close before the session is restored, so it does not wait for the
    // restore; self keeps the request alive meanwhile.
    Q_EMIT closeRequested();
    if (m_operation == UnlockOperat::read) {
        auto restore = restoreSession();
        co_await restore;
    }
    co_return true;
}

QCoro::Task<> ScreenUnlock::lockWiped() {
    ScreenUnlockSession* session = m_deps.session;
    if (!session) {
        qWarning() << "lock screen: the app lock was wiped but no session service is installed";
        co_return;
    }
    auto task = session->deleteAppLock(true);
    co_await task;
}

QCoro::Task<> ScreenUnlock::save(QString secret) {
    auto self = shared_from_this();
    if (m_busy) co_return;
    m_busy = true;
    try {
        // Thrown inside the try block so that a missing app lock also clears m_busy on its way to
        // the caller.
        if (!m_deps.lock) throw std::logic_error("lock screen: no app lock");
        auto task = m_deps.lock->setPin(std::move(secret), m_unlockType);
        co_await task;
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    screen_unlock_detail::successToast("app_lock_set_success");
    Q_EMIT closeRequested();
    auto restore = restoreSession();
    co_await restore;
}

// Runs one biometric attempt and moves the step by its result. stillMine tells whether the caller
// still wants the answer.
QCoro::Task<BioUnlockResult> ScreenUnlock::checkBiometric(std::function<bool()> stillMine) {
    auto self = shared_from_this();
    if (!biometricAllowed()) co_return BioUnlockResult::unavailable;
    UnlockBiometrics* bio = m_deps.bio;
    auto task = bio->verifyBiometric(stillMine);
    const BioUnlockResult result = co_await task;
    // An answer that comes too late is returned but changes neither the step nor the failure
    // count. An empty stillMine counts as no longer wanted.
    if (!(stillMine && stillMine()) || gate().get() != BioGate::bio) co_return result;
    switch (result) {
        case BioUnlockResult::ok:
            m_bioFails = 0;
            // Biometrics alone do not open the lock: pin is a step in which verify accepts the
            // secret.
            m_gate.set(BioGate::pin);
            break;
        case BioUnlockResult::cancelled:
            break;
        case BioUnlockResult::failed:
            // The fifth failure in a row enters the fallback, as a success resets the count and a
            // cancel leaves it alone. If the mark could not be stored, the step stays at bio and
            // the next failure, 6 >= 5, tries again.
            if (++m_bioFails >= kBioFailLimit) {
                auto fallback = enterFallback();
                co_await fallback;
            }
            break;
        case BioUnlockResult::lockout:
        case BioUnlockResult::unavailable:
        case BioUnlockResult::changed: {
            auto fallback = enterFallback();
            co_await fallback;
            break;
        }
    }
    co_return result;
}

QCoro::Task<> ScreenUnlock::enterFallback() {
    UnlockBiometrics* bio = m_deps.bio;
    if (!bio) co_return;
    auto task = bio->markFallbackPending();
    // Only a stored mark moves on: a restart must start in the same step.
    if (co_await task) m_gate.set(BioGate::fallback);
}

// Asks the server and sorts its answer: ok finishes, a final answer goes to m_recheckResult and
// leaves only the wipe, and failed or cancelled sets m_recheckFailed so that a retry is possible.
// A missing re-check service or a std::exception counts as failed.
QCoro::Task<> ScreenUnlock::recheckAndFinish() {
    auto self = shared_from_this();
    m_recheckBusy.set(true);
    m_recheckFailed.set(false);
    RecheckResult result = RecheckResult::failed;
    try {
        AppLockRecheck* recheck = m_deps.recheck;
        if (!recheck) throw std::logic_error("no app lock re-check");
        auto task = recheck->run(m_operation == UnlockOperat::read);
        result = co_await task;
    } catch (const std::exception& e) {
        qWarning() << "app lock re-check failed:" << e.what();
        result = RecheckResult::failed;
    }
    m_recheckBusy.set(false);
    switch (result) {
        case RecheckResult::noAccount:
        case RecheckResult::noOffDeviceFactor:
        case RecheckResult::failLimit:
        case RecheckResult::totpOnDevice:
            m_recheckResult.set(result);
            break;
        case RecheckResult::ok: {
            auto finish = finishFallback();
            co_await finish;
            break;
        }
        case RecheckResult::failed:
        case RecheckResult::cancelled:
            m_recheckFailed.set(true);
            break;
    }
}

QCoro::Task<> ScreenUnlock::finishFallback() {
    if (UnlockBiometrics* bio = m_deps.bio) {
        // The stored mark is cleared before the step changes. If clearing throws, the step stays
        // at recheck and the lock screen stays open.
        auto task = bio->clearFallbackPending();
        co_await task;
    }
    m_gate.set(BioGate::none);
    screen_unlock_detail::successToast("app_lock_fallback_done");
    Q_EMIT closeRequested();
    if (m_operation == UnlockOperat::read) {
        auto restore = restoreSession();
        co_await restore;
    }
}

QCoro::Task<> ScreenUnlock::retryRecheck() {
    auto self = shared_from_this();
    // A final answer in m_recheckResult blocks the retry, as does a re-check that still runs.
    if (gate().get() != BioGate::recheck || m_recheckBusy.get() || m_recheckResult.get()) co_return;
    auto task = recheckAndFinish();
    co_await task;
}

QCoro::Task<bool> ScreenUnlock::wipeFromLock() {
    auto self = shared_from_this();
    if (gate().get() != BioGate::recheck || m_recheckBusy.get()) co_return false;
    // The wipe is offered only after a re-check has ended with a final answer or a failure, not
    // merely because the recheck step was reached.
    if (!m_recheckResult.get() && !m_recheckFailed.get()) co_return false;
    if (!m_deps.recheck) co_return false;
    auto task = m_deps.recheck->wipe();
    co_return co_await task;
}

}  // namespace zk
