#include "features/account/approval/approval_controller.h"

#include "core/result.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "models/account/approval/approval_event.h"
#include "models/account/approval/approval_request.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/step_up/approval_challenge.h"

#include <QPointer>
#include <QScopeGuard>

#include <stdexcept>

namespace zk {

ApprovalController::ApprovalController(ApprovalPageDeps deps, QString id, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_id(std::move(id)) {
    if (!m_deps.devices) throw std::logic_error("approval page: no device repository");
}

ApprovalController::~ApprovalController() = default;

void ApprovalController::onInit() {
    BaseController::onInit();
    PageChrome& chrome = approvalChrome(m_deps, m_ownChrome);
    chrome.enterPage();
    chrome.setTitle(zk::tr(QStringLiteral("approval_title")));
    chrome.setActions({});
    loading().set(true);
    launch(load());
}

QString ApprovalController::actionLabel() const { return approvalActionLabel(m_action.get()); }

void ApprovalController::failWith(const QString& message) {
    if (message.isEmpty()) {
        failWithKey(QStringLiteral("approval_expired"));
        return;
    }
    m_errorKey.clear();
    m_error.set(message);
}

void ApprovalController::failWithKey(const QString& key) {
    m_errorKey = key;
    m_error.set(zk::tr(key));
}

void ApprovalController::retranslate() {
    if (!m_errorKey.isEmpty()) m_error.set(zk::tr(m_errorKey));
}

QCoro::Task<> ApprovalController::load() {
    if (m_id.isEmpty()) {
        failWith({});
        loading().set(false);
        co_return;
    }
    QPointer<ApprovalController> self = this;
    loading().set(true);
    auto asking = m_deps.devices->approvalInfo(m_id);
    const Result r = co_await asking;
    if (!self) co_return;
    loading().set(false);
    if (r.isSuccess() && r.value() && r.value()->is_object()) {
        const ApprovalRequest req = ApprovalRequest::fromJson(*r.value());
        m_action.set(req.action);
        m_device.set(req.device);
        m_ip.set(req.ip);
        m_createdAt.set(req.createdAt);
        m_nonce = req.nonce;
        m_tx.set(req.tx);
        m_state.set(req.state);
        if (req.state != ApprovalRequest::kPending) m_done.set(true);
        co_return;
    }
    failWith(r.isSuccess() ? QString() : r.message());
}

void ApprovalController::approve() { launch(approveTask()); }

void ApprovalController::reject() { launch(resolve(false, QString())); }

QCoro::Task<> ApprovalController::approveTask() {
    // A decided, failed or altered request is never signed.
    if (m_busy.get() || txBlocked() || m_done.get() || !m_error.get().isEmpty()) co_return;
    QPointer<ApprovalController> self = this;
    const QString sn = m_deps.activeSn ? m_deps.activeSn() : QString();
    auto signing = signApprovalTxChecked(m_deps.signKeys, sn, m_action.get(), m_nonce, TxSummary::textOf(m_tx.get()));
    const SignOutcome outcome = co_await signing;
    if (!self) co_return;
    if (!outcome.sign) {
        failWithKey(signFailKey(outcome, QStringLiteral("device_auth_no_key")));
        co_return;
    }
    co_await resolve(true, *outcome.sign);
}

QCoro::Task<> ApprovalController::resolve(bool approveIt, QString signature) {
    if (m_busy.get() || m_done.get()) co_return;
    QPointer<ApprovalController> self = this;
    m_busy.set(true);
    auto idle = qScopeGuard([self] {
        if (self) self->m_busy.set(false);
    });
    auto posting = m_deps.devices->resolveApproval(m_id, approveIt, approveIt ? signature : QString());
    const Result r = co_await posting;
    if (!self) co_return;
    if (r.isFailure()) {
        failWith(r.message());
        co_return;
    }
    m_state.set(approveIt ? ApprovalRequest::kApproved : ApprovalRequest::kRejected);
    m_done.set(true);
}

}  // namespace zk
