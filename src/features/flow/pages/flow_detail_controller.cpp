/*
 * Holds one instance in m_detail and turns the page's intents into requests about it. An intent
 * such as confirmApprove or openReject launches a coroutine that asks or shows something through a
 * port in m_deps; a go-ahead ends in act or terminate, while retry is sent without a question.
 * Those three share m_busy, which is raised before sending and falls only after load() has read
 * the instance back. The controller may be destroyed while a coroutine is suspended, so code that
 * touches members after a co_await tests a QPointer to itself first.
 */
#include "features/flow/pages/flow_detail_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/flow/pages/flow_detail_sheets.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_badges.h"
#include "services/flow/engine/flow_zones.h"

#include <QPointer>
#include <QSet>

#include <memory>

namespace zk {

namespace flow_detail_controller_detail {

// Built on the first call and shared afterwards, so no other static initialiser can meet it half
// made.
const QSet<QString>& terminable() {
    static const QSet<QString> types = {
        QStringLiteral("balance_grant"),       QStringLiteral("balance_revoke"),
        QStringLiteral("balance_force_refund"), QStringLiteral("balance_unfreeze"),
        QStringLiteral("balance_asset_update"), QStringLiteral("balance_custodian_switch"),
        QStringLiteral("shop_adjust"),         QStringLiteral("shop_force_refund"),
        QStringLiteral("shop_penalty"),        QStringLiteral("shop_settle_hold"),
        QStringLiteral("shop_fee_rule"),       QStringLiteral("shop_config_change"),
        QStringLiteral("shop_pcoupon_budget"), QStringLiteral("shop_dispute_judge"),
    };
    return types;
}

// Clears the busy flag however the action ends, a throw included.
struct BusyScope {
    QPointer<FlowDetailController> owner;
    Rx<bool>* flag;
    ~BusyScope() {
        // The flag is a member of the owner, so it is written only while the owner still exists;
        // an action suspended across the controller's destruction would otherwise write to freed
        // memory.
        if (owner) flag->set(false);
    }
};

// Turns a task with a result into one without, the shape the other launched coroutines have. The
// task is a by-value parameter, so this frame keeps it alive until it ends.
QCoro::Task<> discard(QCoro::Task<bool> task) {
    co_await task;
}

// The form page may outlive the controller.
QCoro::Task<bool> submitVia(QPointer<FlowDetailController> self, Json data) {
    // The check comes before the call because submit is a member function; from there on, act
    // keeps its own guard.
    if (!self) co_return false;
    auto sending = self->submit(std::move(data));
    co_return co_await sending;
}

}  // namespace flow_detail_controller_detail

bool flowTerminable(const QString& biztype) { return flow_detail_controller_detail::terminable().contains(biztype); }

// Submit is tested before approve, and approve before retry. Submit and approve also need a
// current node; without one both are passed over and retry may still apply.
FlowDetailActions flowDetailActions(const FlowDetail& detail, const FlowRegistries& registries) {
    FlowDetailActions out;
    const std::optional<FlowNode> node = detail.currentNode();
    if (detail.can(QStringLiteral("submit")) && node) {
        // An unregistered form ends the search here: the page shows unsupported even if approve or
        // retry would also be permitted.
        if (!registries.formOf(detail.biztype, node->form)) {
            out.kind = FlowDetailActions::Kind::unsupported;
            return out;
        }
        out.kind = FlowDetailActions::Kind::submit;
        out.submitLabel = node->kind == 1 ? QStringLiteral("flow_resubmit") : QStringLiteral("flow_fill");
        return out;
    }
    if (detail.can(QStringLiteral("approve")) && node) {
        out.kind = FlowDetailActions::Kind::approve;
        out.reject = detail.can(QStringLiteral("reject"));
        return out;
    }
    if (detail.can(QStringLiteral("retry"))) {
        out.kind = FlowDetailActions::Kind::retry;
        // Retry alone does not bring terminate with it. An instance in state 4 of type
        // "shop_penalty" gets both; the same type in another state, or a type not in terminable(),
        // gets retry only.
        out.terminate = detail.state == 4 && flowTerminable(detail.biztype);
    }
    return out;
}

FlowDetailController::FlowDetailController(FlowDetailDeps deps, QString instid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_instid(std::move(instid)) {}

FlowDetailController::~FlowDetailController() = default;

// The pointer leads into the shared name cache, not into this controller, so it is good only as
// long as that cache; callers must expect null.
const Rx<QMap<QString, QString>>* FlowDetailController::zoneNameMap() const {
    return m_deps.zoneNames ? &m_deps.zoneNames->names() : nullptr;
}

void FlowDetailController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("flow_detail_title")));
    launch(load());
}

void FlowDetailController::onClose() {
    // Failures after the close reach nobody, and a view's gate is ignored.
    disconnect(this, &FlowDetailController::actFailed, nullptr, nullptr);
    BaseController::onClose();
    Q_EMIT closed();
}

QCoro::Task<> FlowDetailController::load() {
    if (!m_deps.repository) co_return;
    QPointer<FlowDetailController> self(this);
    // Each load takes a new number, which makes the earlier ones stale. If a page reload is still
    // waiting when an action starts its own load, the reload's reply no longer passes isCurrent
    // below and is dropped, whichever arrives first.
    const quint64 ticket = m_loads.next();
    // Only a load with nothing to show yet switches to loading; a reload leaves the present
    // instance on screen.
    if (!m_detail.get()) m_state.set(LoadState::loading);
    auto call = m_deps.repository->detail(m_instid);
    const Reply<FlowDetail> reply = co_await call;
    // A reply begun before a later load (an action's) would bring back an older instance.
    if (!self || !m_loads.isCurrent(ticket)) co_return;
    if (!reply.ok()) {
        // m_error is a plain value without change notice, so it is stored before m_state; whoever
        // reacts to the state then finds the matching error. After a failed reload the state stays
        // ready, with the old instance and the new error side by side.
        m_error = reply.result;
        m_state.set(m_detail.get() ? LoadState::ready : LoadState::failed);
        co_return;
    }
    // Refers into reply, which lives in this frame to the end of the function.
    const FlowDetail& fresh = *reply.value;
    const bool first = !m_gateSet;
    // The view's own gate is applied on the first successful load only, so a later reload does not
    // overwrite what setApproveGate has put there since. A failed load returns above and leaves
    // m_gateSet untouched. The gate is set before m_detail, so the instance does not appear for a
    // moment without it.
    if (first && m_deps.registries) {
        m_gateSet = true;
        const FlowDetailViewSpec* view = m_deps.registries->detailViewOf(fresh.view);
        if (view && view->gate) m_gate.set(view->gate());
    }
    m_error.reset();
    m_detail.set(fresh);
    m_state.set(LoadState::ready);
    // Names are fetched only when this instance's zone is missing from the cache, and detached, so
    // that neither the page nor an action awaiting this load waits for them.
    if (!fresh.zone.isEmpty() && m_deps.zoneNames && !m_deps.zoneNames->names().get().contains(fresh.zone))
        runDetached(loadFlowZones(m_deps.repository, m_deps.zoneNames), "flow detail: zone names");
}

// An empty optional lifts the gate; while one is set, confirmAndApprove stops before asking.
void FlowDetailController::setApproveGate(std::optional<FlowApproveGate> gate) {
    if (isClosed()) return;
    m_gate.set(std::move(gate));
}

void FlowDetailController::watchActFailures(QObject* ctx, std::function<void(const QString& key)> fn) {
    if (isClosed() || !ctx || !fn) return;
    // With ctx as the connection's context, Qt drops the connection when ctx is destroyed, so fn
    // may capture things that live as long as ctx.
    connect(this, &FlowDetailController::actFailed, ctx, [fn = std::move(fn)](const QString& key) { fn(key); });
}

void FlowDetailController::publish(const QString& key) {
    if (key.isEmpty() || isClosed()) return;
    Q_EMIT actFailed(key);
}

// Common path of approve, both rejects and submit. The result tells how the action itself ended,
// not the reload after it: an accepted action returns true even if reading the instance back
// fails.
QCoro::Task<bool> FlowDetailController::act(QString action, QString comment, std::optional<Json> data, int rejectCode) {
    // A copy, because m_detail may be replaced while this coroutine is suspended; instid, ver and
    // biztype stay those of the instance the action was started on.
    const std::optional<FlowDetail> shown = m_detail.get();
    // Nothing suspends between this test and raising the flag below, so two actions started from
    // the event loop cannot both get through.
    if (!shown || m_busy.get()) co_return false;
    QPointer<FlowDetailController> self(this);
    m_busy.set(true);
    flow_detail_controller_detail::BusyScope scope{self, &m_busy};
    bool ok = false;
    if (shown->stepup) {
        if (!m_deps.stepUp) co_return false;
        const QSet<QString>* keys = m_deps.registries ? m_deps.registries->actFailKeysOf(shown->biztype) : nullptr;
        QStringList failKeys;
        if (keys) {
            failKeys = QStringList(keys->cbegin(), keys->cend());
            // A QSet iterates in no defined order; sorting gives the runner the same list each
            // time.
            failKeys.sort();
        }
        Json body = flowActBody(shown->instid, shown->ver, action, comment, data, rejectCode);
        auto run = m_deps.stepUp(QStringLiteral("/admin/flow/act/stepup"), std::move(body), failKeys);
        const WriteOutcome<Json> outcome = co_await run;
        // Must precede the switch, since publish works on this object.
        if (!self) co_return false;
        switch (outcome.end()) {
            case WriteEnd::done:
                ok = true;
                break;
            case WriteEnd::unknown:
                // Sent without an answer it may have been done: the sheet or form
                // closes on the instance read back below, not offering it again.
                ok = true;
                break;
            case WriteEnd::refused:
                // A refusal is published only for a type with registered failure keys. Here keys
                // serves merely as that test; the list itself went out with the call.
                if (keys) publish(outcome.failure().key());
                break;
            // Leaves ok false and publishes nothing, yet the instance is still read again below.
            case WriteEnd::left:
                break;
        }
    } else {
        auto call = m_deps.repository->act(shown->instid, shown->ver, action, comment, data, rejectCode);
        const Result result = co_await call;
        if (!self) co_return false;
        ok = result.isSuccess();
        if (!ok) publish(result.key());
    }
    // Runs after success and failure alike, with m_busy still raised, so no new action can start
    // on the instance and ver just acted upon.
    auto reload = load();
    co_await reload;
    co_return ok;
}

QCoro::Task<bool> FlowDetailController::approve() { return act(QStringLiteral("approve"), {}, std::nullopt, 0); }

// The two rejects exclude each other: this one sends the trimmed comment with code 0,
// rejectWithCode sends the code with an empty comment.
QCoro::Task<bool> FlowDetailController::reject(QString comment) {
    return act(QStringLiteral("reject"), comment.trimmed(), std::nullopt, 0);
}

QCoro::Task<bool> FlowDetailController::rejectWithCode(int code) {
    return act(QStringLiteral("reject"), {}, std::nullopt, code);
}

QCoro::Task<bool> FlowDetailController::submit(Json data) {
    return act(QStringLiteral("submit"), {}, std::move(data), 0);
}

// Bypasses act because it has its own path and body, which carries no ver. It goes through the
// step-up runner whatever the instance's stepup says, so without that port it returns false before
// raising the flag.
QCoro::Task<bool> FlowDetailController::terminate(QString comment) {
    const std::optional<FlowDetail> shown = m_detail.get();
    if (!shown || m_busy.get() || !m_deps.stepUp) co_return false;
    QPointer<FlowDetailController> self(this);
    m_busy.set(true);
    flow_detail_controller_detail::BusyScope scope{self, &m_busy};
    Json body{{"instid", toStd(shown->instid)}, {"comment", toStd(comment.trimmed())}};
    auto run = m_deps.stepUp(QStringLiteral("/admin/flow/terminate/stepup"), std::move(body), {});
    const WriteOutcome<Json> outcome = co_await run;
    if (!self) co_return false;
    // Unlike in act, any refusal is published here, with no registered keys needed.
    if (outcome.isRefused()) publish(outcome.failure().key());
    auto reload = load();
    co_await reload;
    // Without an answer the sheet closes too, on the instance as read back.
    co_return outcome.isDone() || outcome.isUnknown();
}

// Goes straight to the repository, also for an instance under step-up, and reloads whether or not
// it succeeded.
QCoro::Task<bool> FlowDetailController::retry() {
    const std::optional<FlowDetail> shown = m_detail.get();
    if (!shown || m_busy.get()) co_return false;
    QPointer<FlowDetailController> self(this);
    m_busy.set(true);
    flow_detail_controller_detail::BusyScope scope{self, &m_busy};
    // A failed retry publishes nothing: the transport shows its message.
    auto call = m_deps.repository->retry(shown->instid);
    const Result result = co_await call;
    if (!self) co_return false;
    auto reload = load();
    co_await reload;
    co_return result.isSuccess();
}

void FlowDetailController::reload() { launch(load()); }

ConfirmDialogArgs FlowDetailController::approveQuestion() const {
    const std::optional<FlowDetail>& shown = m_detail.get();
    const FlowFinalConfirm* last = nullptr;
    // nodeidx counts from 0, so the last of three nodes has index 2 and 3 == 2 + 1 holds; at index
    // 1 the generic question is used. It is also used when the type has no final question
    // registered.
    if (shown && m_deps.registries && shown->nodes.size() == shown->nodeidx + 1)
        last = m_deps.registries->finalConfirmOf(shown->biztype);
    if (last) return ConfirmDialogArgs{zk::tr(last->title), zk::tr(last->body), zk::tr(last->verb), {}, true};
    return ConfirmDialogArgs{zk::tr(QStringLiteral("flow_approve_confirm_title")),
                             zk::tr(QStringLiteral("flow_approve_confirm")), zk::tr(QStringLiteral("flow_approve")),
                             {}, false};
}

QCoro::Task<bool> FlowDetailController::confirm(ConfirmDialogArgs args) {
    if (!m_deps.confirm) co_return false;
    auto asked = m_deps.confirm(std::move(args));
    co_return co_await asked;
}

void FlowDetailController::confirmApprove() { launch(confirmAndApprove()); }

QCoro::Task<> FlowDetailController::confirmAndApprove() {
    // Tested before asking, so no question appears that could not lead to an approval. The dialog
    // can stay open for long, so act tests the instance and the busy flag again.
    if (!m_detail.get() || m_busy.get() || m_gate.get()) co_return;
    QPointer<FlowDetailController> self(this);
    auto asked = confirm(approveQuestion());
    const bool yes = co_await asked;
    if (!self || !yes) co_return;
    auto approving = approve();
    co_await approving;
}

void FlowDetailController::fill() { launch(openForm()); }

QCoro::Task<> FlowDetailController::openForm() {
    const std::optional<FlowDetail> shown = m_detail.get();
    if (!shown || m_busy.get() || !m_deps.openForm || !m_deps.registries) co_return;
    const std::optional<FlowNode> node = shown->currentNode();
    if (!node) co_return;
    const FlowFormSpec* spec = m_deps.registries->formOf(shown->biztype, node->form);
    if (!spec) co_return;
    QPointer<FlowDetailController> self(this);
    FlowFormRequest request;
    request.title = flowNodeLabel(*node);
    // Copies the spec, so the request does not depend on the registry's object while the form is
    // open.
    request.spec = *spec;
    request.initial = shown->formData(node->form);
    // Captures the guarded pointer instead of this, because the form keeps the function and may
    // call it after the controller has gone; submitVia then answers false.
    request.submit = [self](Json data) { return flow_detail_controller_detail::submitVia(self, std::move(data)); };
    auto opened = m_deps.openForm(std::move(request));
    // The result is not needed: a submission has passed through act, which has reloaded already.
    co_await opened;
}

void FlowDetailController::openReject() { launch(showReject()); }

QCoro::Task<> FlowDetailController::showReject() {
    const std::optional<FlowDetail> shown = m_detail.get();
    if (!shown || m_busy.get() || !m_deps.rejectSheet) co_return;
    const std::optional<FlowNode> node = shown->currentNode();
    if (!node) co_return;
    // Created without a QObject parent, so this frame alone owns the sheet and the port may use
    // the reference until its task ends.
    auto sheet = std::make_unique<FlowRejectSheet>(*this, *node);
    auto open = m_deps.rejectSheet(*sheet);
    co_await open;
    // Marks the sheet closed before the frame destroys it, so a question still open behind it
    // leads to no rejection. Only the local sheet is touched after the await, so no guard on the
    // controller is needed.
    sheet->dismissed();
}

void FlowDetailController::openTerminate() { launch(showTerminate()); }

// Same ownership and closing order as showReject, but without needing a current node.
QCoro::Task<> FlowDetailController::showTerminate() {
    if (!m_detail.get() || m_busy.get() || !m_deps.terminateSheet) co_return;
    auto sheet = std::make_unique<FlowTerminateSheet>(*this);
    auto open = m_deps.terminateSheet(*sheet);
    co_await open;
    sheet->dismissed();
}

void FlowDetailController::runRetry() { launch(flow_detail_controller_detail::discard(retry())); }

}  // namespace zk
