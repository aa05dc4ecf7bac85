// One flow instance for its page: the instance as last loaded, its load
// state, the approve gate, and the staff actions on it (approve, reject by
// comment or by code, submit a node's form, retry, terminate), one at a time,
// each followed by a reload. Acts of an instance under step-up, and
// terminate, go through the staff step-up runner. Each instance page makes
// its own controller in its route scope, so two pages never share one.
#pragma once

#include "core/controller/base_controller.h"
#include "core/controller/dialogs.h"
#include "core/async_util.h"
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "core/write_outcome.h"
#include "core/util/load_state.h"
#include "models/flow/common/flow_records.h"
#include "services/flow/engine/flow_registries.h"
#include "services/account/step_up/staff_step_up.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FlowRejectSheet;
class FlowRepository;
class FlowTerminateSheet;
class FlowZoneNames;

// What the form page (openFlowForm) is opened with.
struct FlowFormRequest {
    QString title;
    FlowFormSpec spec;
    Json initial = Json::object();
    std::function<QCoro::Task<bool>(Json data)> submit;
};

// stepUpWrite with the "verify." keys that end the dialog as refusals.
using FlowStepUpWrite = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body, QStringList failKeys)>;

struct FlowDetailDeps {
    FlowRepository* repository = nullptr;
    const FlowRegistries* registries = nullptr;
    FlowZoneNames* zoneNames = nullptr;  // none: zone names are never loaded
    // stepUpWrite of the staff consoles; none: nothing under step-up is sent.
    FlowStepUpWrite stepUp;
    // Ports the page's registration fills; none: not asked (a confirmation then refuses).
    std::function<QCoro::Task<bool>(ConfirmDialogArgs args)> confirm;
    // Opens the form page; true when the form was submitted.
    std::function<QCoro::Task<bool>(FlowFormRequest request)> openForm;
    // Show a sheet until it closes.
    std::function<QCoro::Task<>(FlowRejectSheet& sheet)> rejectSheet;
    std::function<QCoro::Task<>(FlowTerminateSheet& sheet)> terminateSheet;
};

// Business types whose failed instances may be terminated from the page.
bool flowTerminable(const QString& biztype);

// What the page offers for an instance now; the first rule that applies wins.
struct FlowDetailActions {
    enum class Kind { none, unsupported, submit, approve, retry };
    Kind kind = Kind::none;
    QString submitLabel;  // "flow_resubmit" at a submit node, else "flow_fill"
    bool reject = false;     // beside approve
    bool terminate = false;  // beside retry
};
FlowDetailActions flowDetailActions(const FlowDetail& detail, const FlowRegistries& registries);

class FlowDetailController : public BaseController, public FlowDetailHost {
    Q_OBJECT
public:
    FlowDetailController(FlowDetailDeps deps, QString instid, QObject* parent = nullptr);
    ~FlowDetailController() override;

    void onInit() override;
    void onClose() override;

    const QString& instid() const { return m_instid; }
    const Rx<std::optional<FlowDetail>>& detail() const { return m_detail; }
    const Rx<LoadState>& state() const { return m_state; }
    // The failure of the last unsuccessful load.
    const std::optional<Result>& error() const { return m_error; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<std::optional<FlowApproveGate>>& gate() const { return m_gate; }
    const FlowRegistries* registries() const { return m_deps.registries; }
    const FlowZoneNames* zoneNames() const { return m_deps.zoneNames; }
    // The zone names the header shows, none without a cache.
    const Rx<QMap<QString, QString>>* zoneNameMap() const;

    // FlowDetailHost. Only the newest load's reply is applied.
    QCoro::Task<> load() override;
    void setApproveGate(std::optional<FlowApproveGate> gate) override;
    void watchActFailures(QObject* ctx, std::function<void(const QString& key)> fn) override;

    // True when the server accepted the action; false when it was not sent or failed.
    QCoro::Task<bool> approve();
    QCoro::Task<bool> reject(QString comment);
    QCoro::Task<bool> rejectWithCode(int code);
    QCoro::Task<bool> submit(Json data);
    QCoro::Task<bool> terminate(QString comment);
    QCoro::Task<bool> retry();

    // Intents of the page.
    void reload();
    // Asks (the registered last-node question or the generic one), then approves.
    void confirmApprove();
    // Opens the current node's form with its saved data; submitting sends it.
    void fill();
    void openReject();
    void openTerminate();
    void runRetry();

    // The question approve asks on the current node.
    ConfirmDialogArgs approveQuestion() const;
    // The confirmation port, for the sheets.
    QCoro::Task<bool> confirm(ConfirmDialogArgs args);

Q_SIGNALS:
    // The error key of a failed action.
    void actFailed(const QString& key);
    // The page went: its route scope closed the controller.
    void closed();

private:
    QCoro::Task<bool> act(QString action, QString comment, std::optional<Json> data, int rejectCode);
    QCoro::Task<> confirmAndApprove();
    QCoro::Task<> openForm();
    QCoro::Task<> showReject();
    QCoro::Task<> showTerminate();
    void publish(const QString& key);

    FlowDetailDeps m_deps;
    QString m_instid;
    Rx<std::optional<FlowDetail>> m_detail;
    Rx<LoadState> m_state{LoadState::loading};
    std::optional<Result> m_error;
    Rx<bool> m_busy{false};
    Rx<std::optional<FlowApproveGate>> m_gate;
    LoadGeneration m_loads;
    bool m_gateSet = false;  // the view's first gate came with the first load
};

}  // namespace zk
