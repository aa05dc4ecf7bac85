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

bool StepUpDialog::dialogOpen() const { return m_entry && !m_entry->isFinished(); }

void StepUpDialog::dropController() {
    m_view = nullptr;
    std::unique_ptr<ValidateController> c = std::move(m_controller);
    if (c && !c->isClosed()) c->onClose();
}

void StepUpDialog::closeShown() {
    // The view goes first (it reads the controller until it is deleted); then
    // the controller is closed, so nothing it still awaits reaches a callback.
    if (m_entry && !m_entry->isFinished()) m_entry->finish();
    m_entry = nullptr;
    dropController();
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
    QPointer<StepUpDialog> self(this);
    auto entryBox = std::make_shared<QPointer<OverlayEntry>>();
    args.closeDialog = [entryBox] {
        if (*entryBox && !(*entryBox)->isFinished()) (*entryBox)->finish();
    };
    auto owned = std::make_unique<ValidateController>(std::move(args), m_ports);
    owned->onInit();
    ValidateController* controller = owned.get();
    QPointer<ValidateController> guard(controller);
    m_controller = std::move(owned);
    auto* inputs = new ValidateInputs(*controller, m_inputDeps);
    ValidateView::StepView walletStep;
    if (m_parts && m_parts->walletSignStep) walletStep = m_parts->walletSignStep.function();
    auto* view = new ValidateView(*controller, *inputs, host, [entryBox] {
        if (*entryBox && !(*entryBox)->isFinished()) (*entryBox)->finish();
    }, std::move(walletStep));
    inputs->setParent(view);
    OverlayOptions options;
    options.barrierDismissible = true;
    OverlayEntry* entry = host->push(view, options);
    *entryBox = entry;
    m_entry = entry;
    m_view = view;
    Q_EMIT shown();
    OverlayResultAwaiter awaiter{entry->outcome()};  // named: see OverlayHost::open
    co_await awaiter;
    // The dialog is gone: its controller leaves with it unless a newer one replaced it.
    if (self && guard && self->m_controller.get() == guard.data()) {
        self->m_entry = nullptr;
        self->dropController();
    }
    if (outcome->finished && onSuccess) {
        auto done = onSuccess(*outcome->finished);
        co_await done;
    }
}

}  // namespace zk
