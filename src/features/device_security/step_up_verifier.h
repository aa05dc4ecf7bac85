// The step-up verification a page asks for when the server answers a
// sensitive call with a verification plan instead of a success. The
// authentication services register the implementation; without one the page
// shows the server's message.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

// What the plan guards.
enum class ValidateType { verifyUserSafe, trustRevoke, trustClaim };

struct StepUpRequest {
    QString path;   // the API path to post again ("/device/logout")
    Json data;      // the same data as the refused call
    Json plan;      // the refused reply's value: the verification plan
    ValidateType type = ValidateType::verifyUserSafe;
    Result refused; // the refused reply itself
};

class StepUpVerifier {
public:
    // Called with the value of the accepted re-post as a map ({} when it had none).
    using Completion = std::function<QCoro::Task<>(Json value)>;

    virtual ~StepUpVerifier() = default;
    // True while a step-up dialog is open; a second one is not stacked on it.
    virtual bool dialogOpen() const = 0;
    // Shows the dialog for the plan and posts the same path and data again until
    // the server accepts; then closes and runs onSuccess. Completes when the
    // dialog has closed.
    virtual QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) = 0;
};

// The stand-in while no verifier is registered: the refused reply's message as
// a failure snackbar.
class MessageStepUp : public StepUpVerifier {
public:
    bool dialogOpen() const override { return false; }
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override;
};

}  // namespace zk
