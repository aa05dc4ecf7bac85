// The stand-in for the step-up verifier while none is registered.
#pragma once

#include "services/step_up/step_up_verifier.h"

namespace zk {

// The stand-in while no verifier is registered: the refused reply's message as
// a failure snackbar.
class MessageStepUp : public StepUpVerifier {
public:
    bool dialogOpen() const override { return false; }
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override;
};

}  // namespace zk
