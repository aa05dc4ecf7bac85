// The step-up dialog's extension points: the dialog itself, which the window
// phase fills once the window's overlay exists and which pages of every area
// ask to answer a plan, and the wallet step's content, which the wallet login
// pages draw.
#pragma once

#include "core/extension_point.h"
#include "services/account/step_up/step_up_verifier.h"

class QWidget;

namespace zk {

class ValidateController;

struct StepUpParts : ExtensionBag {
    StepUpParts() : ExtensionBag(QStringLiteral("stepUp")) {}

    // The dialog that answers plans.
    ExtRef<StepUpVerifier> verifier{this, "verifier"};
    // The "walletsign" step's content over the dialog's controller (which outlives it).
    Ext<QWidget*(ValidateController& controller, QWidget* parent)> walletSignStep{this, "walletSignStep"};
};

}  // namespace zk
