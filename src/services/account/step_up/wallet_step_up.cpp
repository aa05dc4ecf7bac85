/*
 * Sends wallet changes through the user step-up flow. The public changes build a path and body and
 * hand them to run, which supplies the first request and the verifier and awaits userStepUp. A
 * replacement also passes a callback that fetches a challenge and has it signed when the flow asks
 * for its final fields, so the signature isn't made up front.
 */
#include "services/account/step_up/wallet_step_up.h"

#include "core/json.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/step_up/step_up_ports.h"

namespace zk {

QCoro::Task<std::optional<Result>> WalletStepUp::run(QString path, Json body, UserStepUpOptions options) {
    // A caller's own open or verifier wins. The getter is asked on each run rather than once at
    // construction, so the verifier current at that moment is used.
    if (!options.open && !options.verifier && m_verifier) options.verifier = m_verifier();
    WalletRepository* repository = &m_repository;
    StepUpBegin begin = [repository](QString p, Json b) { return repository->begin(std::move(p), std::move(b)); };
    auto task = userStepUp(std::move(path), std::move(body), std::move(begin), std::move(options));
    std::optional<Result> out = co_await task;
    co_return out;
}

QCoro::Task<std::optional<Json>> WalletStepUp::replaceFinalParams(
    QString family, QString address, WalletNet net,
    std::function<QCoro::Task<std::optional<QString>>(QString message)> proof) {
    // The message is taken only from a successful reply whose value is an object with a string
    // "message"; anything else leaves it empty and ends in the abort below.
    const Result challenge = co_await m_repository.challenge(family, address, net, false);
    QString message;
    if (challenge.isSuccess() && challenge.value() && challenge.value()->is_object()) {
        const auto it = challenge.value()->find("message");
        if (it != challenge.value()->end() && it->is_string()) message = toQString(it->get<std::string>());
    }
    if (message.isEmpty()) {
        // A failed request keeps its own Result, so its key and message reach the caller. A
        // success without a usable message has no error to pass on, so one is made with state -1.
        if (challenge.isFailure()) throw StepUpAbort(challenge);
        throw StepUpAbort(Result::fromMap(Json{{"state", -1}, {"key", "stepup.final_params_failed"}}));
    }
    const std::optional<QString> signature = co_await proof(message);
    // None means the user cancelled, which is kept apart from the thrown failures.
    if (!signature) co_return std::nullopt;
    co_return Json{{"address", toStd(address)}, {"signature", toStd(*signature)}};
}

QCoro::Task<std::optional<Result>> WalletStepUp::replaceAddress(
    QString family, QString address, WalletNet net,
    std::function<QCoro::Task<std::optional<QString>>(QString message)> proof) {
    UserStepUpOptions options;
    // The callback holds this and copies of the arguments, so this object must outlive the awaited
    // task.
    options.finalParams = [this, family, address, net, proof]() { return replaceFinalParams(family, address, net, proof); };
    const Json body = WalletRepository::replaceBody(family, address, net);
    auto task = run(QStringLiteral("/wallet/address/replace"), body, std::move(options));
    std::optional<Result> out = co_await task;
    co_return out;
}

QCoro::Task<std::optional<Result>> WalletStepUp::setVisibility(QString family, int visibility, WalletNet net) {
    const Json body{{"chain", toStd(family)}, {"visibility", visibility}, {"net", toStd(walletNetText(net))}};
    auto task = run(QStringLiteral("/wallet/address/visibility"), body);
    std::optional<Result> out = co_await task;
    co_return out;
}

QCoro::Task<std::optional<Result>> WalletStepUp::setExtReceive(QString address, int visibility) {
    auto task = run(QStringLiteral("/wallet/ext/receive"), WalletRepository::extReceiveBody(address, visibility));
    std::optional<Result> out = co_await task;
    co_return out;
}

}  // namespace zk
