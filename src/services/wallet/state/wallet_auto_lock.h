// Locks the vault when the user walks away from an open wallet page: at once
// when the app is hidden or paused, and after 120 s of the app staying
// inactive (visible without focus). Each wallet page controller that reaches
// the vault makes one when it starts and disposes of it when it closes.
#pragma once

#include "core/net/app_lifecycle.h"
#include "core/one_shot_timer.h"

#include <QMetaObject>

#include <functional>
#include <memory>

namespace zk {

class WalletAutoLock {
public:
    static constexpr qint64 kIdleMs = 120000;

    // lockNow: the vault's lock (IWalletSigner::walletLockNow); timers: startOneShot when empty.
    WalletAutoLock(AppLifecycle& lifecycle, std::function<void()> lockNow, OneShotTimerFactory timers = {});
    ~WalletAutoLock();
    WalletAutoLock(const WalletAutoLock&) = delete;
    WalletAutoLock& operator=(const WalletAutoLock&) = delete;

    // Locks now (nothing after dispose).
    void lock();
    // Stops listening; a timer already due locks nothing.
    void dispose();
    bool counting() const { return m_timer != nullptr; }

private:
    void onState(AppLifecycle::State state);
    void startInactive();
    void cancelInactive();

    std::function<void()> m_lockNow;
    OneShotTimerFactory m_timers;
    std::unique_ptr<OneShotTimer> m_timer;
    QMetaObject::Connection m_listener;
    QMetaObject::Connection m_focus;
    bool m_disposed = false;
};

}  // namespace zk
