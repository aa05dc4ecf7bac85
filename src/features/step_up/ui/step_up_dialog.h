// The step-up dialog: answers a verification plan in a modal dialog on the
// window's overlay. At most one is shown; opening another closes the shown one
// first as if its user had closed it (no callbacks). Registered at start-up as
// the StepUpVerifier every page asks.
#pragma once

#include "features/step_up/ui/validate_view.h"
#include "features/step_up/validate_inputs.h"
#include "services/step_up/step_up_ports.h"
#include "services/step_up/step_up_verifier.h"

#include <QObject>
#include <QPointer>

namespace zk {

class OverlayEntry;
class OverlayHost;

class StepUpDialog : public QObject, public StepUpVerifier {
    Q_OBJECT
public:
    // host null: the registered OverlayHost. ports and inputs: the controller's
    // and the steps' collaborators (defaults: the registered services).
    explicit StepUpDialog(OverlayHost* host = nullptr, StepUpPorts ports = {}, ValidateInputsDeps inputs = {},
                          QObject* parent = nullptr);
    ~StepUpDialog() override;

    bool dialogOpen() const override;
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override;

    // The dialog shown now and its controller; null while none is.
    ValidateView* view() const { return m_view; }
    ValidateController* controller() const { return m_controller; }
    // Closes the shown dialog as its user would (no callbacks).
    void closeShown();

Q_SIGNALS:
    // A dialog was put on the screen.
    void shown();

private:
    QPointer<OverlayHost> m_host;
    StepUpPorts m_ports;
    ValidateInputsDeps m_inputDeps;
    QPointer<OverlayEntry> m_entry;
    QPointer<ValidateView> m_view;
    QPointer<ValidateController> m_controller;
};

}  // namespace zk
