// What keeps a typed wallet password from lying around: the inputs it watches
// are emptied after two minutes without typing (the owner then closes its
// sheet) and whenever the app is hidden or paused; it also follows the vault's
// lock-out after wrong passwords and counts the wait down on the monotonic
// clock, so a change of the wall clock never shortens or stretches it.
#pragma once

#include "core/clock.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "widgets/text_controller.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;

// The unlock estimate in whole seconds, 1 to 3600; none stays none.
std::optional<int> walletUnlockSeconds(std::optional<qint64> estimateMs);
// "mm:ss" of whole seconds; minutes are not wrapped at 60, a negative span counts as 0.
QString walletCountdown(qint64 ms);
// The lock-out notice with its countdown.
QString walletLockedWaitText(qint64 ms);

class WalletUnlockGuard : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kIdleMs = 120'000;
    using StatusReader = std::function<QCoro::Task<WalletVaultState>()>;

    struct Args {
        TimeSource time;
        AppLifecycle* lifecycle = nullptr;   // none: nothing clears on hide
        std::function<bool()> isBusy;        // while a check runs the idle timer re-arms
        QList<TextController*> inputs;
        std::function<void()> onIdle;        // after an idle clear
        std::function<void()> onLockEnded;
        StatusReader status;                 // none: no lock-out, no estimate
    };

    explicit WalletUnlockGuard(Args args, QObject* parent = nullptr);
    ~WalletUnlockGuard() override;

    // The remaining wait in whole seconds (rounded up) while locked out.
    const Rx<std::optional<qint64>>& wait() const { return m_wait; }
    const Rx<bool>& locked() const { return m_locked; }
    const Rx<std::optional<int>>& estimate() const { return m_estimate; }

    // Reads the vault's status again and restarts the countdown; only the newest reply counts.
    QCoro::Task<> refresh();
    void watch(TextController* input);
    void unwatch(TextController* input);
    // Calls redraw in context whenever the lock-out, its wait or the estimate changes.
    void redrawOn(QObject* context, std::function<void()> redraw);
    // Empties every watched input at once.
    void clear();
    void dispose();
    bool disposed() const { return m_disposed; }

private:
    void armIdle();
    void onInput();
    void update();

    Args m_args;
    QMap<TextController*, QMetaObject::Connection> m_watched;
    Rx<std::optional<qint64>> m_wait;
    Rx<bool> m_locked{false};
    Rx<std::optional<int>> m_estimate;
    std::optional<qint64> m_waitBase;
    qint64 m_waitMark = 0;
    quint64 m_generation = 0;
    std::unique_ptr<PeriodicTimer> m_ticker;
    std::unique_ptr<OneShotTimer> m_idle;
    QMetaObject::Connection m_life;
    bool m_clearing = false;
    bool m_disposed = false;
};

}  // namespace zk
