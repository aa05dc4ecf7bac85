#include "features/account/step_up/ui/step_up_dialog.h"

#include "features/account/step_up/ui/validate_view.h"
#include "models/account/step_up/sbsv_info.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDebug>

#include <memory>
#include <optional>

namespace zk {

namespace step_up_dialog_detail {

// What the dialog's callbacks leave for showValidate once the dialog is gone.
struct Outcome {
    std::optional<Json> finished;
};

ValidateArgs argsOf(const StepUpRequest& r, const SbsvInfo& plan) {
    ValidateArgs a;
    a.apiPath = r.path;
    a.baseParams = r.data.is_object() ? r.data : Json::object();
    a.sbsv = plan;
    a.validType = r.type;
    a.binding = r.binding;
    a.businessKeys = r.businessKeys;
    a.txGuard = r.txGuard;
    a.onFinishBlobs = r.onFinishBlobs;
    a.onBusinessError = r.onBusinessError;
    a.onUnknown = r.onUnknown;
    a.finalParams = r.finalParams;
    a.onBeforeSubmit = r.onBeforeSubmit;
    a.onRestart = r.onRestart;
    if (!r.walletSign.isEmpty()) a.walletSign = WalletSignSources(r.walletSign.begin(), r.walletSign.end());
    return a;
}

}  // namespace step_up_dialog_detail

StepUpDialog::StepUpDialog(OverlayHost& host, StepUpPorts ports, ValidateInputsDeps inputs, const StepUpParts* parts,
                           QObject* parent)
    : QObject(parent), m_host(&host), m_ports(std::move(ports)), m_inputDeps(std::move(inputs)), m_parts(parts) {}

StepUpDialog::~StepUpDialog() { closeShown(); }

bool StepUpDialog::dialogOpen() const { return m_shown && m_shown->entry && !m_shown->entry->isFinished(); }

ValidateView* StepUpDialog::view() const { return dialogOpen() ? m_shown->view.data() : nullptr; }

ValidateController* StepUpDialog::controller() const { return m_shown ? m_shown->controller.get() : nullptr; }

void StepUpDialog::closeShown() {
    const std::shared_ptr<Shown> shown = std::exchange(m_shown, nullptr);
    if (!shown) return;
    // The view goes first (it reads the controller until it is deleted).
    if (shown->entry && !shown->entry->isFinished()) shown->entry->finish();
    shown->view = nullptr;
    // With an answer out, the dialog's own showValidate keeps the controller
    // until it is back; otherwise it closes now, so nothing it still awaits
    // reaches a callback.
    if (shown->controller && !shown->controller->posting().get()) {
        const std::unique_ptr<ValidateController> c = std::move(shown->controller);
        if (!c->isClosed()) c->onClose();
    }
}

QCoro::Task<> StepUpDialog::showValidate(StepUpRequest request, Completion onSuccess) {
    namespace d = step_up_dialog_detail;
    OverlayHost* host = m_host;
    if (!host) {
        qWarning() << "step-up: no overlay to show the dialog on";
        co_return;
    }
    SbsvInfo plan;
    try {
        plan = SbsvInfo::fromJson(request.plan);
    } catch (const std::exception& e) {
        // A plan this client cannot read cannot be answered: the caller's error path.
        qWarning() << "step-up: unreadable plan:" << e.what();
        if (request.onBusinessError) request.onBusinessError(request.refused);
        co_return;
    }
    closeShown();

    auto outcome = std::make_shared<d::Outcome>();
    ValidateArgs args = d::argsOf(request, plan);
    args.onFinish = [outcome](const Json& value) { outcome->finished = value; };
    auto current = std::make_shared<Shown>();
    const std::weak_ptr<Shown> weakShown = current;
    args.closeDialog = [weakShown] {
        const std::shared_ptr<Shown> s = weakShown.lock();
        if (s && s->entry && !s->entry->isFinished()) s->entry->finish();
    };
    current->controller = std::make_unique<ValidateController>(std::move(args), m_ports);
    ValidateController* controller = current->controller.get();
    controller->onInit();
    // The close button, Escape and a tap outside: held while an answer is out,
    // so that its reply reaches the caller and is not taken for "nothing done".
    QPointer<ValidateController> guard(controller);
    auto requestClose = [weakShown, guard] {
        const std::shared_ptr<Shown> s = weakShown.lock();
        if (!s || (guard && guard->posting().get())) return;
        if (s->entry && !s->entry->isFinished()) s->entry->finish();
    };
    auto* inputs = new ValidateInputs(*controller, m_inputDeps);
    ValidateView::StepView walletStep;
    if (m_parts && m_parts->walletSignStep) walletStep = m_parts->walletSignStep.function();
    auto* view = new ValidateView(*controller, *inputs, host, requestClose, std::move(walletStep));
    inputs->setParent(view);
    OverlayOptions options;
    options.barrierDismissible = true;
    options.onCloseRequest = requestClose;
    OverlayEntry* entry = host->push(view, options);
    current->entry = entry;
    current->view = view;
    m_shown = current;
    Q_EMIT shown();
    QPointer<StepUpDialog> self(this);
    OverlayResultAwaiter awaiter{entry->outcome()};  // named: see OverlayHost::open
    co_await awaiter;
    // The dialog is gone; a newer one may have taken its place already.
    if (self && self->m_shown == current) self->m_shown = nullptr;
    current->view = nullptr;
    if (std::unique_ptr<ValidateController> kept = std::move(current->controller)) {
        if (kept->posting().get() && !kept->isClosed()) {
            // An answer is out: its reply settles the outcome, and the
            // controller stays until it is back.
            const std::shared_ptr<FlightSignal> back = kept->answerBack();
            kept->dismiss();
            co_await qCoro(back.get(), &FlightSignal::done);
            // Resumed from inside the controller's own code: it goes on the next turn.
            if (!kept->isClosed()) kept->onClose();
            kept.release()->deleteLater();
        } else if (!kept->isClosed()) {
            kept->onClose();
        }
    }
    if (outcome->finished && onSuccess) {
        auto done = onSuccess(*outcome->finished);
        co_await done;
    }
}

}  // namespace zk
