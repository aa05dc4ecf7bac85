// The ways into the step-up dialog for code that posts a sensitive call: the
// plan a first reply carries, one whole request answered through the dialog,
// and the text of a lock's end.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "services/account/step_up/step_up_request.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class StepUpVerifier;

// The verification plan of a first reply (sign-in, registration, reset, a
// wallet or OAuth call, any sensitive call): its value when the reply failed
// and the value is a map that reads as a plan. None for a success, a plain
// failure, a value of another shape or a plan this client cannot read: the
// caller then ends the attempt with the reply's message.
std::optional<Json> planFromFirstReply(const Result& reply);

// The end of a lock (whole seconds since the epoch) as the dialog shows it:
// "yyyy-MM-dd HH:mm" in zone (the system's by default).
QString validateLockTime(qint64 untilSec, const QTimeZone& zone = QTimeZone::systemTimeZone());

using StepUpBegin = std::function<QCoro::Task<Result>(QString path, Json body)>;
using StepUpOpen = std::function<QCoro::Task<>(StepUpRequest request, StepUpCompletion onFinish)>;

struct UserStepUpOptions {
    std::function<QCoro::Task<std::optional<Json>>()> finalParams;
    // Runs just before the last post.
    std::function<void()> onLastRound;
    std::function<void()> onRestart;
    // Opens the dialog; none: verifier's, and while its dialog is shown no
    // second one is opened.
    StepUpOpen open;
    StepUpVerifier* verifier = nullptr;
    // "verify." keys that end the dialog as business failures (StepUpRequest::businessKeys).
    QStringList businessKeys;
};

// Posts once through begin; when the answer is a plan, lets the dialog answer
// it on path with body. Gives the accepted reply as a success (its value the
// final map), the failure that ended the dialog, the first reply itself when
// it carries no plan (or there is no dialog to answer it), or none when the
// user left before anything was sent or a dialog was already up. A post that
// got no answer, the first or the dialog's last, gives notKnownOutcome:
// the caller looks up what the server did instead of taking it as refused.
QCoro::Task<std::optional<Result>> userStepUp(QString path, Json body, StepUpBegin begin,
                                              UserStepUpOptions options = {});

}  // namespace zk
