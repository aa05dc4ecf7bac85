#include "services/step_up/staff_step_up.h"

#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "repositories/admin/sysadmin_repository.h"
#include "services/step_up/step_up_entry.h"

namespace zk {

QCoro::Task<std::optional<Json>> runStepUp(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                           Json body, std::function<void(const Result&)> onFail,
                                           QStringList failKeys) {
    if (!repository) co_return std::nullopt;
    // Silent here and toasted below: a verification plan is no failure to show.
    StepUpBegin begin = [repository](QString p, Json b) { return repository->post(std::move(p), std::move(b), true); };
    UserStepUpOptions options;
    options.verifier = verifier;
    options.businessKeys = std::move(failKeys);
    auto run = userStepUp(std::move(path), std::move(body), std::move(begin), std::move(options));
    const std::optional<Result> outcome = co_await run;
    if (!outcome) co_return std::nullopt;
    if (outcome->isSuccess()) {
        const Json value = outcome->value().value_or(Json());
        co_return value.is_object() ? value : Json::object();
    }
    if (shouldToast(*outcome)) SnackbarUtil::show(*outcome);
    if (onFail) onFail(*outcome);
    co_return std::nullopt;
}

StaffStepUpRun staffStepUpOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    // Not a coroutine itself: the task holds its own copies, not the closure's.
    return [repository, verifier](QString path, Json body, std::function<void(const Result&)> onFail) {
        return runStepUp(repository, verifier, std::move(path), std::move(body), std::move(onFail));
    };
}

StaffStepUpKeyedRun staffStepUpKeyedOver(SysadminRepository* repository, StepUpVerifier* verifier) {
    return [repository, verifier](QString path, Json body, QStringList failKeys,
                                  std::function<void(const Result&)> onFail) {
        return runStepUp(repository, verifier, std::move(path), std::move(body), std::move(onFail),
                         std::move(failKeys));
    };
}

}  // namespace zk
