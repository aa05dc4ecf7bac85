// The step-up dialog: answers a verification plan in a modal dialog on the
// window's overlay. At most one is shown; opening another closes the shown one
// first as if its user had closed it. While an answer is out to the server the
// dialog holds still (no close button, Escape or tap outside) and shows it is
// waiting; closed all the same (by a newer dialog, the end of the session), it
// keeps its controller until that answer is back, so the outcome still reaches
// its caller. Start-up makes one and hands it to the pages that ask
// (StepUpParts::verifier).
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
    ValidateView* view() const;
    ValidateController* controller() const;
    // Closes the shown dialog: without an answer out no callback runs; with
    // one out, its reply still settles the outcome.
    void closeShown();

Q_SIGNALS:
    // A dialog was put on the screen.
    void shown();

private:
    // One dialog shown: its entry, view and controller. The controller lives as
    // long as its dialog, or until the answer out when the dialog went first.
    struct Shown {
        QPointer<OverlayEntry> entry;
        QPointer<ValidateView> view;
        std::unique_ptr<ValidateController> controller;
    };

    QPointer<OverlayHost> m_host;
    StepUpPorts m_ports;
    ValidateInputsDeps m_inputDeps;
    const StepUpParts* m_parts;
    std::shared_ptr<Shown> m_shown;
};

}  // namespace zk
