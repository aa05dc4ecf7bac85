// The wallet-signature step's content in the step-up dialog. The wallet login
// feature registers the maker at start-up; the dialog asks the registry for it
// when it shows the "walletsign" step.
#pragma once

class QWidget;

namespace zk {

class ValidateController;

class WalletSignStepViews {
public:
    virtual ~WalletSignStepViews() = default;
    // The step's content over the dialog's controller (which outlives it).
    virtual QWidget* make(ValidateController& controller, QWidget* parent) = 0;
};

}  // namespace zk
