/*
 * Puts a password check between a busy flag and an unlock guard. submit() starts run() only when
 * neither blocks it, and run() publishes the answer through m_error and m_busy.
 */
#include "features/wallet/setup/wallet_password_step.h"

#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

WalletPasswordStep::WalletPasswordStep(Args args, QObject* parent) : QObject(parent), m_args(std::move(args)) {
    WalletUnlockGuard::Args guard;
    guard.time = m_args.time;
    guard.lifecycle = m_args.lifecycle;
    // The guard asks for the current value each time, so it follows m_busy without being told.
    guard.isBusy = [this] { return m_busy.get(); };
    guard.inputs = m_args.inputs;
    guard.onIdle = [this] {
        if (m_args.onIdle) m_args.onIdle();
    };
    guard.onLockEnded = [this] { m_error.set(QString()); };
    guard.status = m_args.status;
    m_guard = new WalletUnlockGuard(std::move(guard), this);
    runDetached(m_guard->refresh(), QStringLiteral("WalletPasswordStep::refresh"));
}

bool WalletPasswordStep::canSubmit() const { return !m_busy.get() && !m_guard->locked().get(); }

void WalletPasswordStep::submit(Check check) {
    if (!canSubmit()) return;
    runDetached(run(std::move(check)), QStringLiteral("WalletPasswordStep::submit"));
}

QCoro::Task<> WalletPasswordStep::run(Check check) {
    QPointer<WalletPasswordStep> self(this);
    m_error.set(QString());
    m_busy.set(true);
    std::optional<QString> error;
    try {
        if (check) {
            auto checking = check();
            error = co_await checking;
        }
    } catch (...) {
        // Without this a check that throws would leave m_busy true and canSubmit() false for good.
        // The exception still goes on to runDetached.
        if (self) m_busy.set(false);
        throw;
    }
    if (!self) co_return;
    m_error.set(error.value_or(QString()));
    // Cleared before onAccepted, which may close the owner; nothing of this object is touched
    // after that call.
    m_busy.set(false);
    if (!error) {
        if (m_args.onAccepted) m_args.onAccepted();
        co_return;
    }
    auto refreshing = m_guard->refresh();
    co_await refreshing;
}

}  // namespace zk
