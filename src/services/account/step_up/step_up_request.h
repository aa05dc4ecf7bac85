// What a caller hands the step-up dialog after a sensitive call was answered
// with a verification plan: the same path and body to post again, the plan,
// the operation, and how business failures end the dialog.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/account/step_up/validate_type.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <memory>

namespace zk {

class WalletSignSource;

// Called with the value of the accepted re-post as a map ({} when it had none).
using StepUpCompletion = std::function<QCoro::Task<>(Json value)>;

struct StepUpRequest {
    QString path;                // the API path to post again ("/device/logout")
    Json data = Json::object();  // the same body as the refused call
    Json plan;                   // the refused reply's value: the verification plan
    ValidateType type = ValidateType::verifyUserSafe;
    Result refused;              // the refused reply itself
    // The operation binds a new address or authenticator (false: removes one).
    bool binding = true;
    // "verify." keys that end the dialog instead of counting as a wrong answer.
    QStringList businessKeys;
    // Called with the failure that ended the dialog; without it such failures
    // leave the dialog open.
    std::function<void(const Result&)> onBusinessError;
    // Called with the transport's reply when an answer that may have carried
    // out the call went out and none came back (outcomeNotKnown):
    // nobody knows whether it was done, so the caller looks it up. Without
    // it onBusinessError hears notKnownOutcome, and without that the
    // dialog says it.
    std::function<void(const Result&)> onUnknown;
    // Further entries of the last post, asked once before it; none cancels.
    std::function<QCoro::Task<std::optional<Json>>()> finalParams;
    // Runs just before the last post.
    std::function<void()> onBeforeSubmit;
    // Runs when an expired verification starts the plan again.
    std::function<void()> onRestart;
    // Given the accepted reply's byte buffers (zero-filled when nobody takes them).
    std::function<void(const QList<QByteArray>& blobs)> onFinishBlobs;
    // The caller's check of the transaction summary the plan shows.
    step_up::TxGuard txGuard;
    // The wallet signature step offers exactly these sources when not empty.
    QList<std::shared_ptr<WalletSignSource>> walletSign;

    static StepUpRequest of(QString path, Json data, ValidateType type) {
        StepUpRequest r;
        r.path = std::move(path);
        r.data = std::move(data);
        r.type = type;
        return r;
    }
};

}  // namespace zk
