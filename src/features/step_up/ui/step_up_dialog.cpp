#include "features/step_up/ui/step_up_dialog.h"

#include "core/registry.h"
#include "features/step_up/ui/validate_view.h"
#include "models/step_up/sbsv_info.h"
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

StepUpDialog::StepUpDialog(OverlayHost* host, StepUpPorts ports, ValidateInputsDeps inputs, QObject* parent)
    : QObject(parent), m_host(host), m_ports(std::move(ports)), m_inputDeps(std::move(inputs)) {}

StepUpDialog::~StepUpDialog() { closeShown(); }

bool StepUpDialog::dialogOpen() const { return m_entry && !m_entry->isFinished(); }

void StepUpDialog::closeShown() {
    // The view goes first (it reads the controller until it is deleted); then
    // the controller is closed, so nothing it still awaits reaches a callback.
    if (m_entry && !m_entry->isFinished()) m_entry->finish();
    m_entry = nullptr;
    if (ValidateController* c = m_controller) {
        m_controller = nullptr;
        if (tryFind<ValidateController>() == c) {
            Registry::instance().remove<ValidateController>({}, true);
        } else if (!c->isClosed()) {
            c->onClose();
        }
    }
}

QCoro::Task<> StepUpDialog::showValidate(StepUpRequest request, Completion onSuccess) {
    namespace d = step_up_dialog_detail;
    OverlayHost* host = m_host ? m_host.data() : tryFind<OverlayHost>();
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
    Registry& reg = Registry::instance();
    if (reg.isRegistered<ValidateController>()) reg.remove<ValidateController>({}, true);

    auto outcome = std::make_shared<d::Outcome>();
    ValidateArgs args = d::argsOf(request, plan);
    args.onFinish = [outcome](const Json& value) { outcome->finished = value; };
    QPointer<StepUpDialog> self(this);
    auto entryBox = std::make_shared<QPointer<OverlayEntry>>();
    args.closeDialog = [entryBox] {
        if (*entryBox && !(*entryBox)->isFinished()) (*entryBox)->finish();
    };
    auto* controller = new ValidateController(std::move(args), m_ports);
    QPointer<ValidateController> guard(controller);
    try {
        reg.put(std::unique_ptr<ValidateController>(controller));
    } catch (...) {
        if (reg.isRegistered<ValidateController>() && tryFind<ValidateController>() == guard.data())
            reg.remove<ValidateController>({}, true);
        throw;
    }
    auto* inputs = new ValidateInputs(*controller, m_inputDeps);
    auto* view = new ValidateView(*controller, *inputs, host, [entryBox] {
        if (*entryBox && !(*entryBox)->isFinished()) (*entryBox)->finish();
    });
    inputs->setParent(view);
    OverlayOptions options;
    options.barrierDismissible = true;
    OverlayEntry* entry = host->push(view, options);
    *entryBox = entry;
    m_entry = entry;
    m_view = view;
    m_controller = controller;
    Q_EMIT shown();
    OverlayResultAwaiter awaiter{entry->outcome()};  // named: see OverlayHost::open
    co_await awaiter;
    // The dialog is gone: its controller leaves with it unless a newer one replaced it.
    if (guard && tryFind<ValidateController>() == guard.data()) reg.remove<ValidateController>({}, true);
    if (self && self->m_controller == guard) {
        self->m_controller = nullptr;
        self->m_entry = nullptr;
    }
    if (outcome->finished && onSuccess) {
        auto done = onSuccess(*outcome->finished);
        co_await done;
    }
}

}  // namespace zk
