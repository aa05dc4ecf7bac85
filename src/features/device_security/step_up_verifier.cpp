/*
 * Shows a refused call's message, if it has one, and never runs the completion it is given.
 */
#include "features/device_security/step_up_verifier.h"

#include "core/snackbar_util.h"

namespace zk {

QCoro::Task<> MessageStepUp::showValidate(StepUpRequest request, Completion) {
    if (!request.refused.message().isEmpty()) SnackbarUtil::say(request.refused.message(), MessageType::fail);
    co_return;
}

}  // namespace zk
