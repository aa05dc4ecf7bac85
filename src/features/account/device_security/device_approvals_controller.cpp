/*
 * Keeps the list of pending approvals current and posts the user's decisions on them. load() fills
 * the list, from the user's refresh or from the poll, and the tick then counts its entries down
 * locally between loads. Two things keep the overlapping coroutines apart: the load generation
 * drops outdated replies, and a non-empty m_resolvingId lets one decision post at a time and holds
 * the poll back.
 */
#include "features/account/device_security/device_approvals_controller.h"

#include "core/translator.h"
#include "services/account/step_up/approval_challenge.h"
#include "features/account/device_security/device_page_context.h"
#include "models/account/approval/tx_summary.h"
#include "repositories/account/device/device_repository.h"

#include <QPointer>
#include <QScopeGuard>

namespace zk {

namespace device_approvals_detail {
// Puts the resolving id back to empty however the decision ends.
class ResolvingScope {
public:
    ResolvingScope(QObject* owner, Rx<QString>& id) : m_owner(owner), m_id(&id) {}
    ~ResolvingScope() {
        // m_id points into the owner, so it is touched only while the owner lives; the coroutine
        // holding this scope can end after it.
        if (m_owner) m_id->set(QString());
    }
    ResolvingScope(const ResolvingScope&) = delete;
    ResolvingScope& operator=(const ResolvingScope&) = delete;

private:
    QPointer<QObject> m_owner;
    Rx<QString>* m_id;
};
}  // namespace device_approvals_detail

DeviceApprovalsController::DeviceApprovalsController(std::shared_ptr<DevicePageContext> context, QObject* parent)
    : BaseController(parent), m_ctx(std::move(context)) {}

DeviceApprovalsController::~DeviceApprovalsController() = default;

void DeviceApprovalsController::reload() { launch(load(false)); }

QCoro::Task<> DeviceApprovalsController::load(bool silent) {
    QPointer<DeviceApprovalsController> self = this;
    const quint64 ticket = m_generation.next();
    if (!silent) {
        m_busyTicket = ticket;
        m_loading.set(true);
    }
    // The busy flag goes off when the load that set it ends, also by an error.
    auto done = qScopeGuard([self, ticket] {
        // Compares tickets because loads overlap. If a poll overtakes a manual load, m_busyTicket
        // still names the manual one, which clears the flag when it ends; if a second manual load
        // took the flag over, the first leaves it on.
        if (self && self->m_busyTicket == ticket) {
            self->m_busyTicket = 0;
            self->m_loading.set(false);
        }
    });
    Reply<PendingApprovals> r = co_await m_ctx->repo().pendingApprovals();
    if (!self || !m_generation.isCurrent(ticket)) co_return;  // a newer load answers
    if (r.value) {
        m_deviceTrusted.set(r.value->deviceTrusted);
        m_items.set(std::move(r.value->list));
        startTick();
    } else {
        // A failed reply empties the list, for a silent poll too; a running tick then stops itself
        // in onTick().
        m_items.set({});
    }
}

void DeviceApprovalsController::startPoll() {
    QPointer<DeviceApprovalsController> self = this;
    m_poll = m_ctx->time().periodic(kPollMs, [self] {
        if (self) self->onPoll();
    });
}

void DeviceApprovalsController::onPoll() {
    // Keeps firing on other tabs; acts only on this one, and never while a decision posts.
    if (!m_selected || !m_resolvingId.get().isEmpty()) return;
    launch(load(true));
}

void DeviceApprovalsController::startTick() {
    // Starts the countdown afresh, so the new entries get a whole interval before their first
    // step.
    m_tick.reset();
    if (m_items.get().isEmpty()) return;
    QPointer<DeviceApprovalsController> self = this;
    m_tick = m_ctx->time().periodic(kTickMs, [self] {
        if (self) self->onTick();
    });
}

void DeviceApprovalsController::onTick() {
    QList<PendingApproval> left;
    for (const PendingApproval& a : m_items.get()) {
        PendingApproval next = a.tick();
        // An entry whose expirein has reached 0 is left out of the new list.
        if (next.expirein > 0) left.push_back(std::move(next));
    }
    if (!m_items.get().isEmpty()) m_items.set(left);
    if (left.isEmpty()) m_tick.reset();
}

void DeviceApprovalsController::pauseTimers() {
    m_poll.reset();
    m_tick.reset();
}

void DeviceApprovalsController::resumeTimers() {
    startPoll();
    startTick();
    if (m_selected) launch(load(true));
}

void DeviceApprovalsController::approve(const PendingApproval& approval) { launch(approveTask(approval)); }

void DeviceApprovalsController::reject(const PendingApproval& approval) {
    launch(resolve(approval, false, QString()));
}

// The approval is taken by value: launch() returns at the first suspension, and a reference to the
// caller's object could dangle after it.
QCoro::Task<> DeviceApprovalsController::approveTask(PendingApproval approval) {
    if (!m_resolvingId.get().isEmpty()) co_return;
    if (TxSummary::blocks(approval.tx)) co_return;
    QPointer<DeviceApprovalsController> self = this;
    auto signing = signApprovalTxChecked(m_ctx->signKeys(), m_ctx->activeSn(), approval.action, approval.nonce,
                                         TxSummary::textOf(approval.tx));
    const SignOutcome outcome = co_await signing;
    if (!self) co_return;
    if (!outcome.sign) {
        DevicePageContext::fail(signFailText(outcome, QStringLiteral("device_auth_no_key")));
        co_return;
    }
    co_await resolve(std::move(approval), true, *outcome.sign);
}

QCoro::Task<> DeviceApprovalsController::resolve(PendingApproval approval, bool approveIt, QString signature) {
    // Checked again although approveTask() did so, since another decision may have begun while the
    // signature was being made.
    if (!m_resolvingId.get().isEmpty()) co_return;
    QPointer<DeviceApprovalsController> self = this;
    m_resolvingId.set(approval.id);
    device_approvals_detail::ResolvingScope resolving(this, m_resolvingId);
    const Result r = co_await m_ctx->repo().resolveApproval(approval.id, approveIt, signature);
    if (!self) co_return;
    if (r.isFailure()) {
        DevicePageContext::fail(r.message().isEmpty() ? zk::tr(QStringLiteral("approval_expired")) : r.message());
        // The decision failed, so the list is read again. The resolving id stays set until this
        // load ends, which keeps the poll quiet meanwhile.
        co_await load(false);
        co_return;
    }
    DevicePageContext::succeed(
        zk::tr(approveIt ? QStringLiteral("approval_done_approved") : QStringLiteral("approval_done_rejected")));
    // A load that left before the decision may still list it.
    m_generation.invalidate();
    QList<PendingApproval> left;
    for (const PendingApproval& a : m_items.get()) {
        if (a.id != approval.id) left.push_back(a);
    }
    m_items.set(left);
    if (left.isEmpty()) m_tick.reset();
}

}  // namespace zk
