// Registers the signed-in account's addresses once more after a first run did
// not finish: by biometrics when the vault offers them, otherwise (or when
// biometrics cannot do it) behind the wallet password sheet, and says the
// outcome in at most one toast. A retry while a run of the same account and
// net is going joins that run.
#pragma once

#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "services/wallet/state/wallet_registration.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct WalletRetryDeps {
    // Whether the vault can unlock by biometrics; a failure counts as no.
    std::function<QCoro::Task<bool>()> biometricAvailable;
    // The password's vault key for the account (WalletPassword::derive).
    std::function<QCoro::Task<QByteArray>(QString sn, QString password)> derive;
    std::function<QString()> accountSn;  // "" when no one is signed in
    std::function<WalletNet(QString sn)> viewNet;  // none: mainnet
    // The registrar's run; the unlock's key is the caller's to wipe.
    std::function<QCoro::Task<WalletRegistration>(QString sn, WalletKeyUnlock unlock, WalletConfirmReplace confirm, WalletNet net)>
        registerAddresses;
    WalletConfirmReplace confirmReplace;
    // The password sheet: true once check accepted a password; false when left.
    using Check = std::function<QCoro::Task<std::optional<QString>>(QString password)>;
    std::function<QCoro::Task<bool>(QString sn, Check check)> ask;
    std::function<void(QString text)> say;  // a failure toast
};

// The run's outcome, or none when nothing ran or the sheet was left.
QCoro::Task<std::optional<WalletRegistration>> walletRetryRegister(WalletRetryDeps deps);
// The one toast after a run (none: the run itself failed).
void walletReportRegistration(const std::optional<WalletRegistration>& outcome, const std::function<void(QString)>& say);

// The retry as the app composes it: the wallet home's "try again".
class WalletRetryRegister {
public:
    explicit WalletRetryRegister(WalletRetryDeps deps) : m_deps(std::move(deps)) {}
    QCoro::Task<std::optional<WalletRegistration>> run() { return walletRetryRegister(m_deps); }

private:
    WalletRetryDeps m_deps;
};

}  // namespace zk
