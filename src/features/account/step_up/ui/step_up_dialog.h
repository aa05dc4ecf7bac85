// The step-up dialog: answers a verification plan in a modal dialog on the
// window's overlay. At most one is shown; opening another closes the shown one
// first as if its user had closed it (no callbacks). Start-up makes one and
// hands it to the pages that ask (StepUpParts::verifier).
#pragma once

#include "features/account/step_up/ui/validate_view.h"
#include "features/account/step_up/validate_inputs.h"
#include "page_parts/account/step_up/step_up_parts.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace zk {

class OverlayEntry;
class OverlayHost;

class StepUpDialog : public QObject, public StepUpVerifier {
    Q_OBJECT
public:
    // host: the window's overlay. ports and inputs: the controller's and the
    // steps' collaborators. parts: the wallet step's content (none: that step
    // says no source can sign here).
    StepUpDialog(OverlayHost& host, StepUpPorts ports, ValidateInputsDeps inputs, const StepUpParts* parts = nullptr,
                 QObject* parent = nullptr);
    ~StepUpDialog() override;

    bool dialogOpen() const override;
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override;

    // The dialog shown now and its controller; null while none is (a closed
    // dialog's view lingers until the overlay deletes it, without its controller).
    ValidateView* view() const { return dialogOpen() ? m_view.data() : nullptr; }
    ValidateController* controller() const { return m_controller.get(); }
    // Closes the shown dialog as its user would (no callbacks).
    void closeShown();

Q_SIGNALS:
    // A dialog was put on the screen.
    void shown();

private:
    // Closes the controller of the dialog shown now (so nothing it still
    // awaits reaches a callback) and deletes it.
    void dropController();

    QPointer<OverlayHost> m_host;
    StepUpPorts m_ports;
    ValidateInputsDeps m_inputDeps;
    const StepUpParts* m_parts;
    QPointer<OverlayEntry> m_entry;
    QPointer<ValidateView> m_view;
    // The controller lives exactly as long as its dialog.
    std::unique_ptr<ValidateController> m_controller;
};

}  // namespace zk
