#include "features/account/approval/qr_login_confirm_controller.h"

#include "core/result.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "models/account/approval/approval_request.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/step_up/approval_challenge.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtDebug>

#include <stdexcept>

namespace zk {

namespace qr_login_confirm_detail {
const QString kAction = QStringLiteral("qrlogin");
}  // namespace qr_login_confirm_detail

QrLoginConfirmController::QrLoginConfirmController(ApprovalPageDeps deps, QString id, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_id(std::move(id)) {
    if (!m_deps.devices) throw std::logic_error("qr login page: no device repository");
}

QrLoginConfirmController::~QrLoginConfirmController() = default;

void QrLoginConfirmController::onInit() {
    BaseController::onInit();
    PageChrome& chrome = approvalChrome(m_deps, m_ownChrome);
    chrome.enterPage();
    chrome.setTitle(zk::tr(QStringLiteral("qrlogin_title")));
    chrome.setActions({});
    loading().set(true);
    launch(scan());
}

void QrLoginConfirmController::onClose() {
    m_tick.reset();
    BaseController::onClose();
}

void QrLoginConfirmController::failWith(const QString& message) {
    if (message.isEmpty()) {
        failWithKey(QStringLiteral("qrlogin_expired"));
        return;
    }
    m_errorKey.clear();
    m_error.set(message);
}

void QrLoginConfirmController::failWithKey(const QString& key) {
    m_errorKey = key;
    m_error.set(zk::tr(key));
}

void QrLoginConfirmController::retranslate() {
    if (!m_errorKey.isEmpty()) m_error.set(zk::tr(m_errorKey));
}

QCoro::Task<> QrLoginConfirmController::scan() {
    if (m_id.isEmpty()) {
        failWith({});
        loading().set(false);
        co_return;
    }
    QPointer<QrLoginConfirmController> self = this;
    loading().set(true);
    auto reporting = m_deps.devices->qrScan(m_id);
    const Result r = co_await reporting;
    if (!self) co_return;
    loading().set(false);
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) {
        failWith(r.isSuccess() ? QString() : r.message());
        co_return;
    }
    const QrLoginScan s = QrLoginScan::fromJson(*r.value());
    m_device.set(s.device);
    m_ip.set(s.ip);
    m_location.set(s.location);
    m_sn.set(s.sn);
    m_trusted.set(s.trusted);
    m_nonce = s.nonce;
    // The sign-in is for the account signed in here, or this device has nothing to confirm.
    const QString active = m_deps.activeSn ? m_deps.activeSn() : QString();
    if (active.isEmpty() || s.sn != active) {
        qWarning().noquote() << "qrlogin: the code names another account than the active one";
        failWithKey(QStringLiteral("qrlogin_other_account"));
        co_return;
    }
    m_remaining.set(s.expirein);
    m_phase.set(waiting);
    startCountdown();
}

void QrLoginConfirmController::startCountdown() {
    m_tick.reset();
    QPointer<QrLoginConfirmController> self = this;
    m_tick = m_deps.time.periodic(kTickMs, [self] {
        if (self) self->onTick();
    });
}

void QrLoginConfirmController::onTick() {
    if (m_remaining.get() > 1) {
        m_remaining.set(m_remaining.get() - 1);
        return;
    }
    m_tick.reset();
    m_remaining.set(0);
    if (m_done.get()) return;
    // A decision on its way decides the page: what the server accepted is never "expired".
    if (m_busy.get()) return;
    failWith({});
}

void QrLoginConfirmController::approve() { launch(approveTask()); }

void QrLoginConfirmController::reject() { launch(resolve(false, QString())); }

QCoro::Task<> QrLoginConfirmController::approveTask() {
    namespace d = qr_login_confirm_detail;
    if (m_busy.get() || m_done.get() || m_signing || !m_error.get().isEmpty() || m_phase.get() != waiting) co_return;
    QPointer<QrLoginConfirmController> self = this;
    m_signing = true;
    const QString sn = m_deps.activeSn ? m_deps.activeSn() : QString();
    auto signing = signApprovalChecked(m_deps.signKeys, sn, d::kAction, m_nonce);
    const SignOutcome outcome = co_await signing;
    if (!self) co_return;
    m_signing = false;
    if (!m_error.get().isEmpty()) co_return;  // expired while the key signed
    if (!outcome.sign) {
        failWithKey(signFailKey(outcome, QStringLiteral("device_auth_no_key")));
        co_return;
    }
    co_await resolve(true, *outcome.sign);
}

QCoro::Task<> QrLoginConfirmController::resolve(bool approveIt, QString signature) {
    if (m_busy.get() || m_done.get() || !m_error.get().isEmpty() || m_phase.get() != waiting) co_return;
    QPointer<QrLoginConfirmController> self = this;
    m_busy.set(true);
    auto idle = qScopeGuard([self] {
        if (self) self->m_busy.set(false);
    });
    std::optional<Result> r;
    if (approveIt) {
        auto posting = m_deps.devices->qrConfirm(m_id, signature);
        r = co_await posting;
    } else {
        auto posting = m_deps.devices->qrReject(m_id);
        r = co_await posting;
    }
    if (!self) co_return;
    if (r->isFailure()) {
        failWith(r->message());
        co_return;
    }
    m_tick.reset();
    m_phase.set(approveIt ? allowed : rejected);
    m_done.set(true);
}

}  // namespace zk
