/*
 * Drives the biometric-unlock switch: probe stores the host's status, which helps decide the
 * subtitle and whether the switch can be used, and toggle changes the setting. A toggle first has
 * the secret verified, then calls disableBiometric or switchOn, with m_busy shutting out a second
 * toggle meanwhile. After a wait the coroutines check a QPointer to this before they touch
 * members, because the object may have been destroyed.
 */
#include "features/account/app_lock_settings/biometric_unlock_state.h"

#include "core/net/app_lifecycle.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

#include <QDebug>
#include <QPointer>

namespace zk {

namespace biometric_unlock_state_detail {

QCoro::Task<bool> lacksOffDevice(QPointer<AuthService> auth, std::function<QCoro::Task<bool>()> localTotp) {
    if (!auth || !auth->loggedIn().get()) co_return false;
    const UserSafeStore& safe = auth->userSafe();
    // The bound e-mail is checked first, so localTotp is asked only for an account without one
    // that does have an authenticator.
    if (safe.hasEmail()) co_return false;
    if (!safe.hasTotp() || !localTotp) co_return true;
    auto local = localTotp();
    co_return co_await local;
}

}  // namespace biometric_unlock_state_detail

std::function<QCoro::Task<bool>()> lacksOffDeviceFactorRule(AuthService& auth,
                                                            std::function<QCoro::Task<bool>()> localTotp) {
    return [auth = QPointer<AuthService>(&auth), localTotp = std::move(localTotp)]() {
        return biometric_unlock_state_detail::lacksOffDevice(auth, localTotp);
    };
}

BiometricUnlockState::BiometricUnlockState(AppLockSettingsDeps deps, Hooks hooks, AppLifecycle* lifecycle, QObject* parent)
    : QObject(parent), m_deps(deps.withDefaults()), m_hooks(std::move(hooks)) {
    if (lifecycle) {
        connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State s) {
            if (s == AppLifecycle::State::resumed) runDetached(probe(), QStringLiteral("biometric probe"));
        });
    }
}

bool BiometricUnlockState::visible(const AppLockService* lock) { return lock && lock->bioSupported() && lock->hasPin(); }

bool BiometricUnlockState::on() const { return m_deps.lock && m_deps.lock->bioEnabled(); }

QString BiometricUnlockState::subtitleKey() const {
    const std::optional<AppLockBioStatus> s = m_status.get();
    // on() wins over a bad status: with a lockout probed and the switch on, the plain description
    // stays; with the switch off, the key for the lockout is returned.
    if (!s || *s == AppLockBioStatus::ok || on()) return QStringLiteral("app_lock_bio_desc");
    return appLockBioWhyKey(*s);
}

bool BiometricUnlockState::enabled() const {
    if (m_busy.get()) return false;
    const std::optional<AppLockBioStatus> s = m_status.get();
    return !s || *s == AppLockBioStatus::ok || on();
}

QCoro::Task<> BiometricUnlockState::probe() {
    if (!m_deps.lock) co_return;
    QPointer<BiometricUnlockState> self(this);
    auto ask = m_deps.lock->bioStatus();
    const AppLockBioStatus s = co_await ask;
    if (!self) co_return;
    m_status.set(s);
}

QCoro::Task<> BiometricUnlockState::toggle(bool wanted) {
    if (m_busy.get() || !m_deps.lock) co_return;
    // Switching on needs a known status, so a request made before the first probe has answered is
    // dropped, while switching off goes ahead.
    if (wanted && !m_status.get()) co_return;
    QPointer<BiometricUnlockState> self(this);
    // Set before the first co_await, so a second tap while the lock screen is open returns at the
    // guard above.
    m_busy.set(true);
    try {
        // The empty step makes this a plain check of the secret; the change itself starts only
        // after the lock screen's task has completed.
        auto verify = verifyAppLockPin(m_deps, {});
        const bool verified = co_await verify;
        if (!self) co_return;
        if (verified) {
            if (wanted) {
                auto on = switchOn();
                co_await on;
            } else {
                auto off = m_deps.lock->disableBiometric();
                co_await off;
            }
        }
    } catch (...) {
        // Cleared on failure too, or enabled() would stay false and later toggles would return at
        // once; the exception still reaches the caller.
        if (self) m_busy.set(false);
        throw;
    }
    if (self) m_busy.set(false);
}

QCoro::Task<> BiometricUnlockState::switchOn() {
    QPointer<BiometricUnlockState> self(this);
    AppLockSettingsDeps deps = m_deps;
    // The handlers only record the outcome, because C++ forbids co_await inside a catch block and
    // the lockout branch below has to probe.
    std::optional<AppLockBioError> refused;
    bool failed = false;
    try {
        auto enable = deps.lock->enableBiometric();
        co_await enable;
    } catch (const AppLockBioException& e) {
        refused = e.error();
    } catch (const std::exception& e) {
        qWarning() << "biometric unlock: switching on failed:" << typeid(e).name();
        failed = true;
    }
    if (!self) co_return;
    if (!refused && !failed) {
        if (m_hooks.lacksOffDeviceFactor) {
            auto lacks = m_hooks.lacksOffDeviceFactor();
            const bool warn = co_await lacks;
            if (!self) co_return;
            if (warn) deps.notify(zk::tr(QStringLiteral("app_lock_bio_no_offdevice_hint")), MessageType::warn);
        }
        co_return;
    }
    // An empty optional equals no error value, so a general failure passes this test and the next
    // and reaches the last message.
    if (refused == AppLockBioError::cancelled) co_return;
    if (refused == AppLockBioError::lockout || refused == AppLockBioError::unavailable) {
        auto again = probe();
        co_await again;
        if (!self) co_return;
        // A lockout keeps its own reason whatever the new probe says; for unavailable the probed
        // status supplies it, and other remains only while no status is known.
        AppLockBioStatus why = AppLockBioStatus::other;
        if (refused == AppLockBioError::lockout) {
            why = AppLockBioStatus::lockout;
        } else if (m_status.get()) {
            why = *m_status.get();
        }
        deps.notify(zk::tr(appLockBioWhyKey(why)), MessageType::fail);
        co_return;
    }
    deps.notify(zk::tr(QStringLiteral("app_lock_bio_enable_failed")), MessageType::fail);
}

void BiometricUnlockState::startProbe() { runDetached(probe(), QStringLiteral("biometric probe")); }

void BiometricUnlockState::switchTo(bool wanted) { runDetached(toggle(wanted), QStringLiteral("biometric unlock switch")); }

}  // namespace zk
