// One wallet password check at a time behind a password field: busy while the
// caller's check runs, the error it answered, and the unlock guard over the
// fields. The views of the password prompt and the change-password sheet paint
// it; the typed text leaves their fields before the check runs.
#pragma once

#include "core/rx.h"
#include "features/wallet/setup/wallet_unlock_guard.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class WalletPasswordStep : public QObject {
    Q_OBJECT
public:
    // None accepts, a text is the error to show.
    using Check = std::function<QCoro::Task<std::optional<QString>>()>;

    struct Args {
        TimeSource time;
        AppLifecycle* lifecycle = nullptr;
        QList<TextController*> inputs;         // emptied when idle and on hide
        WalletUnlockGuard::StatusReader status;  // none: no lock-out, no estimate
        std::function<void()> onAccepted;      // a check accepted
        std::function<void()> onIdle;          // the guard emptied the inputs after idle time
    };

    // Reads the vault's lock-out at once.
    explicit WalletPasswordStep(Args args, QObject* parent = nullptr);

    WalletUnlockGuard& guard() const { return *m_guard; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<QString>& error() const { return m_error; }
    // Neither checking nor locked out.
    bool canSubmit() const;

    // Runs check unless one runs or the vault is locked out; a refused check
    // reads the lock-out again, so one the wrong password started shows at once.
    void submit(Check check);

private:
    QCoro::Task<> run(Check check);

    Args m_args;
    WalletUnlockGuard* m_guard = nullptr;
    Rx<bool> m_busy{false};
    Rx<QString> m_error;
};

}  // namespace zk
