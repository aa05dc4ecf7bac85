/*
 * Turns app lifecycle signals into calls of one lock callback: losing sight of the app locks at
 * once, losing focus starts a single countdown that regained focus cancels, and dispose ends both.
 */
#include "services/wallet/state/wallet_auto_lock.h"

namespace zk {

WalletAutoLock::WalletAutoLock(AppLifecycle& lifecycle, std::function<void()> lockNow, OneShotTimerFactory timers)
    : m_lockNow(std::move(lockNow)), m_timers(std::move(timers)) {
    if (!m_timers) m_timers = [](qint64 delayMs, std::function<void()> onFire) { return startOneShot(delayMs, std::move(onFire)); };
    // No context object is given to connect, so Qt will not drop these lambdas when this object
    // dies; dispose has to disconnect them.
    m_listener = QObject::connect(&lifecycle, &AppLifecycle::stateChanged, [this](AppLifecycle::State state) { onState(state); });
    // A desktop app that only lost focus is never paused, so no resumed state
    // ends that count: focus coming back does.
    m_focus = QObject::connect(&lifecycle, &AppLifecycle::focusRegained, [this] { cancelInactive(); });
}

WalletAutoLock::~WalletAutoLock() { dispose(); }

void WalletAutoLock::onState(AppLifecycle::State state) {
    switch (state) {
    case AppLifecycle::State::hidden:
    case AppLifecycle::State::paused:
        lock();
        break;
    case AppLifecycle::State::inactive:
        startInactive();
        break;
    case AppLifecycle::State::resumed:
        cancelInactive();
        break;
    case AppLifecycle::State::detached:
        break;
    }
}

void WalletAutoLock::lock() {
    cancelInactive();
    if (!m_disposed && m_lockNow) m_lockNow();
}

// A repeated inactive state restarts the count: inactive at 0 s and again at 100 s locks at 220 s.
void WalletAutoLock::startInactive() {
    cancelInactive();
    if (m_disposed) return;
    m_timer = m_timers(kIdleMs, [this] { lock(); });
}

void WalletAutoLock::cancelInactive() { m_timer.reset(); }

// May run twice, once by hand and once from the destructor.
void WalletAutoLock::dispose() {
    m_disposed = true;
    cancelInactive();
    QObject::disconnect(m_listener);
    QObject::disconnect(m_focus);
}

}  // namespace zk
