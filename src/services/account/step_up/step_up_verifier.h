// The step-up verification a page asks for when the server answers a
// sensitive call with a verification plan instead of a success. The
// authentication feature registers the implementation; without one the page
// shows the server's message.
#pragma once

#include "services/account/step_up/step_up_request.h"

#include <qcoro/qcorotask.h>

namespace zk {

class StepUpVerifier {
public:
    using Completion = StepUpCompletion;

    virtual ~StepUpVerifier() = default;
    // True while a step-up dialog is open; a second one is not stacked on it.
    virtual bool dialogOpen() const = 0;
    // Shows the dialog for the plan and posts the same path and data again until
    // the server accepts; then closes and runs onSuccess. Completes when the
    // dialog has closed and an answer already sent has come back: its outcome
    // reaches the request's callbacks however the dialog went.
    virtual QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) = 0;
};

}  // namespace zk
