// Wallet changes that need the user's identity confirmed first: taking over an
// address another account registered, who may see a registered address, and
// who may see an external wallet's receive address. Each posts its request
// through the user step-up road; a replacement's last step carries a proof over
// a challenge fetched after the user passed verification.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/wallet/common/wallet_net.h"
#include "services/account/step_up/step_up_entry.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class WalletRepository;

// The step-up road of the wallet: the first request through the repository (not
// silent), the open verifier (none: a plan ends the change with the first reply).
class WalletStepUp {
public:
    WalletStepUp(WalletRepository& repository, std::function<StepUpVerifier*()> verifier)
        : m_repository(repository), m_verifier(std::move(verifier)) {}

    QCoro::Task<std::optional<Result>> run(QString path, Json body, UserStepUpOptions options = {});

    // proof(message): the signature over a fresh challenge, none when the user cancelled.
    QCoro::Task<std::optional<Result>> replaceAddress(
        QString family, QString address, WalletNet net,
        std::function<QCoro::Task<std::optional<QString>>(QString message)> proof);
    QCoro::Task<std::optional<Result>> setVisibility(QString family, int visibility, WalletNet net);
    QCoro::Task<std::optional<Result>> setExtReceive(QString address, int visibility);

    // The extra fields of a replacement's last step: a fresh challenge signed by
    // proof. Throws StepUpAbort when the challenge fails or has no message.
    QCoro::Task<std::optional<Json>> replaceFinalParams(
        QString family, QString address, WalletNet net,
        std::function<QCoro::Task<std::optional<QString>>(QString message)> proof);

private:
    WalletRepository& m_repository;
    std::function<StepUpVerifier*()> m_verifier;
};

}  // namespace zk
