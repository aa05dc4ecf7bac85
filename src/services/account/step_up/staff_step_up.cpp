#include "services/account/step_up/staff_step_up.h"

#include "core/net/not_known.h"
#include "core/net/http_provider.h"
#include "core/snackbar_util.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "core/translator.h"
#include "platform/keys/key_bytes.h"
#include "services/account/step_up/step_up_entry.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/account/step_up/step_up_verifier.h"

#include <QScopeGuard>

namespace zk {

namespace staff_step_up_detail {

struct Run {
    bool refusedForOpenDialog = false;
    bool finalBlobsGiven = false;
    QList<QByteArray> finalBlobs;
};

// The verifier's dialog, unless one is up already: then the write is refused
// (and said so) rather than stacking a second dialog or ending silently.
QCoro::Task<> openUnlessBusy(StepUpVerifier* verifier, std::shared_ptr<Run> run, StepUpRequest request,
                             StepUpCompletion onFinish) {
    if (verifier->dialogOpen()) {
        run->refusedForOpenDialog = true;
        co_return;
    }
    co_await verifier->showValidate(std::move(request), std::move(onFinish));
}

QCoro::Task<std::optional<Result>> post(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                        Json body, QStringList failKeys, std::function<void()> onBeforeSubmit,
                                        std::shared_ptr<Run> run, bool wantBlobs) {
    // Silent here and toasted by the caller: a verification plan is no failure to show.
    StepUpBegin begin = [repository](QString p, Json b) { return repository->post(std::move(p), std::move(b), true); };
    UserStepUpOptions options;
    options.verifier = verifier;
    options.businessKeys = std::move(failKeys);
    options.onLastRound = std::move(onBeforeSubmit);
    if (verifier) {
        if (wantBlobs) {
            options.open = [verifier, run](StepUpRequest request, StepUpCompletion onFinish) {
                request.onFinishBlobs = [run](const QList<QByteArray>& blobs) {
                    run->finalBlobsGiven = true;
                    run->finalBlobs = blobs;
                };
                return openUnlessBusy(verifier, run, std::move(request), std::move(onFinish));
            };
        } else {
            options.open = std::bind_front(&openUnlessBusy, verifier, run);
        }
    }
    auto call = userStepUp(std::move(path), std::move(body), std::move(begin), std::move(options));
    co_return co_await call;
}

// The failure's toast, unless the page shows it; the busy dialog's toast.
void tellFailure(const std::optional<Result>& outcome, const Run& run, StaffFailShown shown) {
    if (!outcome) {
        if (run.refusedForOpenDialog) SnackbarUtil::say(tr(QStringLiteral("sys_stepup_busy")));
        return;
    }
    const bool unknown = outcomeNotKnown(*outcome);
    if (shown == StaffFailShown::byPage || (unknown && shown == StaffFailShown::unknownByPage)) return;
    // Not known is no failure: a warning that it may have been done.
    if (unknown) {
        SnackbarUtil::say(outcome->message(), MessageType::warn);
    } else if (shouldToast(*outcome)) {
        SnackbarUtil::show(*outcome);
    }
}

// The outcome of a write the runner has told of.
template <typename T>
WriteOutcome<T> failed(const std::optional<Result>& outcome) {
    if (!outcome) return WriteOutcome<T>::left();
    return failedWrite<T>(*outcome);
}

// The callback form's answer: the value, or none after onFail heard the failure.
std::optional<Json> handed(const WriteOutcome<Json>& outcome, const std::function<void(const Result&)>& onFail) {
    if (outcome.isDone()) return outcome.value();
    if (onFail && (outcome.isRefused() || outcome.isUnknown())) onFail(outcome.failure());
    return std::nullopt;
}

Json mapOf(const Result& r) {
    const Json value = r.value().value_or(Json());
    return value.is_object() ? value : Json::object();
}

}  // namespace staff_step_up_detail

QCoro::Task<WriteOutcome<Json>> stepUpWrite(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                            Json body, QStringList failKeys, std::function<void()> onBeforeSubmit,
                                            StaffFailShown shown) {
    namespace d = staff_step_up_detail;
    if (!repository) co_return WriteOutcome<Json>::left();
    auto run = std::make_shared<d::Run>();
    auto call = d::post(repository, verifier, std::move(path), std::move(body), std::move(failKeys),
                        std::move(onBeforeSubmit), run, false);
    const std::optional<Result> outcome = co_await call;
    if (outcome && outcome->isSuccess()) co_return WriteOutcome<Json>::done(d::mapOf(*outcome));
    d::tellFailure(outcome, *run, shown);
    co_return d::failed<Json>(outcome);
}

StaffStepUpWrite staffStepUpWriteOver(SysadminRepository* repository, StepUpVerifier* verifier, StaffFailShown shown) {
    // Not a coroutine itself: the task holds its own copies, not the closure's.
    return [repository, verifier, shown](QString path, Json body) {
        return stepUpWrite(repository, verifier, std::move(path), std::move(body), {}, {}, shown);
    };
}

QCoro::Task<std::optional<Json>> runStepUp(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                           Json body, std::function<void(const Result&)> onFail,
                                           QStringList failKeys, std::function<void()> onBeforeSubmit,
                                           StaffFailShown shown) {
    // The page can say only what reaches it.
    auto call = stepUpWrite(repository, verifier, std::move(path), std::move(body), std::move(failKeys),
                            std::move(onBeforeSubmit), onFail ? shown : StaffFailShown::byToast);
    const WriteOutcome<Json> outcome = co_await call;
    co_return staff_step_up_detail::handed(outcome, onFail);
}

QCoro::Task<std::optional<StaffBlobReply>> runStepUpBlobs(SysadminRepository* repository, StepUpVerifier* verifier,
                                                          QString path, Json body,
                                                          std::function<void(const Result&)> onFail) {
    namespace d = staff_step_up_detail;
    if (!repository) co_return std::nullopt;
    auto run = std::make_shared<d::Run>();
    auto call = d::post(repository, verifier, std::move(path), std::move(body), {}, {}, run, true);
    const std::optional<Result> outcome = co_await call;
    // The opened reply is zero-filled on every path: the console holds the only
    // copies of its blobs from here on, and wipes them where they die.
    const auto wipeOpened = qScopeGuard([&outcome] {
        if (outcome) keybytes::wipe(outcome->blobs());
    });
    if (outcome && outcome->isSuccess()) {
        StaffBlobReply reply;
        reply.value = d::mapOf(*outcome);
        if (run->finalBlobsGiven) {
            reply.blobs = std::move(run->finalBlobs);
        } else {
            for (const auto& slice : outcome->blobs()) reply.blobs.append(QByteArray(slice.data(), slice.size()));
        }
        co_return reply;
    }
    d::tellFailure(outcome, *run, StaffFailShown::byToast);
    if (outcome && onFail) onFail(*outcome);
    co_return std::nullopt;
}

}  // namespace zk
