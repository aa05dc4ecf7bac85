/*
 * Sends a sensitive call once and, when the failed reply carries a readable verification plan,
 * hands the call over to a dialog and waits for its end. The dialog reports through callbacks that
 * write into one shared state, and the waiting coroutine returns what that state holds once the
 * dialog's task completes. A reply without a plan skips the dialog altogether.
 */
#include "services/account/step_up/step_up_entry.h"

#include "models/account/step_up/sbsv_info.h"
#include "services/account/step_up/step_up_verifier.h"

#include <QDateTime>
#include <QDebug>

#include <memory>
#include <utility>

namespace zk {

namespace step_up_entry_detail {

// Shared by the dialog's callbacks and the waiting coroutine. The first outcome written stays, and
// it is still empty if the dialog ends without reporting anything.
struct UserStepUpState {
    std::optional<Result> outcome;
};

QCoro::Task<> openOn(StepUpVerifier* verifier, StepUpRequest request, StepUpCompletion onFinish) {
    auto shown = verifier->showValidate(std::move(request), std::move(onFinish));
    co_await shown;
}

}  // namespace step_up_entry_detail

std::optional<Json> planFromFirstReply(const Result& reply) {
    if (reply.isSuccess() || !reply.value() || !reply.value()->is_object()) return std::nullopt;
    try {
        // Parsed only to see whether it throws; the caller gets the raw map, not the parsed plan.
        SbsvInfo::fromJson(*reply.value());
    } catch (const std::exception& e) {
        qWarning() << "step-up: a first reply carries an unreadable plan:" << e.what();
        return std::nullopt;
    }
    return *reply.value();
}

QString validateLockTime(qint64 untilSec, const QTimeZone& zone) {
    // Seconds are dropped, not rounded: 59 in UTC gives "1970-01-01 00:00".
    return QDateTime::fromSecsSinceEpoch(untilSec, zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QCoro::Task<std::optional<Result>> userStepUp(QString path, Json body, StepUpBegin begin, UserStepUpOptions options) {
    namespace d = step_up_entry_detail;
    // Passed as copies, because the dialog's request needs the same path and body again.
    auto first = begin(path, body);
    const Result reply = co_await first;
    const std::optional<Json> plan = planFromFirstReply(reply);
    // A first post without an answer may have been carried out all the same.
    if (!plan) co_return outcomeNotKnown(reply) ? notKnownOutcome(reply) : reply;
    StepUpOpen open = options.open;
    if (!open) {
        StepUpVerifier* verifier = options.verifier;
        if (!verifier) co_return reply;
        if (verifier->dialogOpen()) co_return std::nullopt;
        // An opener given in the options bypasses the two verifier checks above and has to handle
        // an open dialog itself.
        open = std::bind_front(d::openOn, verifier);
    }
    auto state = std::make_shared<d::UserStepUpState>();
    StepUpRequest request;
    request.path = path;
    request.data = body;
    request.plan = *plan;
    request.type = ValidateType::verifyUserSafe;
    request.refused = reply;
    request.finalParams = options.finalParams;
    request.onBeforeSubmit = options.onLastRound;
    request.onRestart = options.onRestart;
    request.businessKeys = options.businessKeys;
    request.onBusinessError = [state](const Result& failure) {
        if (!state->outcome) state->outcome = failure;
    };
    request.onUnknown = [state](const Result& reply) {
        if (!state->outcome) state->outcome = notKnownOutcome(reply);
    };
    StepUpCompletion onFinish = [state](Json value) -> QCoro::Task<> {
        // The dialog hands over only the final value, so a success reply is built around it; a
        // failure recorded earlier is kept.
        if (!state->outcome)
            state->outcome = Result::fromMap(Json{{"state", 1}, {"key", ""}, {"code", ""}, {"message", ""},
                                                  {"value", std::move(value)}});
        co_return;
    };
    auto shown = open(std::move(request), std::move(onFinish));
    co_await shown;
    co_return std::as_const(state->outcome);
}

}  // namespace zk
