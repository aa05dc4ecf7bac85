#include "page_parts/account/step_up/device_step_kind.h"

#include "core/diag/app_diag.h"
#include "core/one_shot_timer.h"
#include "core/translator.h"
#include "models/common/json_read.h"
#include "page_parts/account/step_up/validate_controller.h"

#include <QDebug>

#include <climits>
#include <typeinfo>

namespace zk {

DeviceStepKind::DeviceStepKind(ValidateController& controller) : ValidateStepKind(controller) {}

DeviceStepKind::~DeviceStepKind() = default;

QStringList DeviceStepKind::names() const { return {verify_name::devicesign}; }

void DeviceStepKind::planRead(const SbsvInfo& plan) {
    if (plan.steps.devicesign) return;
    m_trusted.set(plan.trusted);
    if (!plan.trusted) keyAvailableAgain();
    syncOperateLabel();
    if (plan.trusted) launch(verifyLocalKey());
}

QCoro::Task<std::optional<QString>> DeviceStepKind::value(QString, QString) {
    if (!m_approvalSignature.isEmpty()) {
        m_error.set({});
        const QString signature = m_approvalSignature;
        m_approvalSignature.clear();
        co_return signature;
    }
    const QPointer<ValidateController> self = guard();
    const QString sn = planSn();
    const CheckedSignText message = step_up::approvalMessage(sn, args().validType, plan().challenge, plan().tx());
    if (!message.text) {
        AppDiag::failDetached(AppDiagArea::deviceSign, QStringLiteral("sign_refused"),
                              QStringLiteral("step_up.") + message.refusal);
        m_error.set(zk::tr(QStringLiteral("approval_sign_refused")));
        co_return std::nullopt;
    }
    auto signing = ports().sign(account(), sn, *message.text);
    const SignOutcome outcome = co_await signing;
    if (!self || gone()) co_return std::nullopt;
    if (!outcome.sign) {
        if (outcome.unavailable) {
            markKeyUnavailable(true);
        } else {
            m_error.set(zk::tr(QStringLiteral("device_auth_no_key")));
            m_trusted.set(false);
            syncOperateLabel();
        }
        co_return std::nullopt;
    }
    keyAvailableAgain();
    m_error.set({});
    const QString signature = *outcome.sign;
    co_return signature;
}

bool DeviceStepKind::showTxRejected(const QString& text) {
    m_error.set(text);
    return true;
}

bool DeviceStepKind::pressChecked(const QString&) {
    if (m_trusted.get() || !m_approvalSignature.isEmpty()) return false;
    requestApproval();
    return true;
}

void DeviceStepKind::refused(const QString&, const Result& reply, bool withPlan) {
    if (!withPlan) return;
    m_trusted.set(false);
    if (m_error.get().isEmpty())
        m_error.set(reply.message().isEmpty() ? zk::tr(QStringLiteral("device_auth_no_key")) : reply.message());
    syncOperateLabel();
}

void DeviceStepKind::reset() {
    stopApprovalPolling();
    m_approvalId.set({});
    m_approvalSignature.clear();
    m_approvalPushed.set(true);
    m_error.set({});
    m_fallbackUsed = false;
}

void DeviceStepKind::close() {
    m_approvalTimer.reset();
    m_watchTimer.reset();
    m_keyRecheckTimer.reset();
    m_approvalWaiting.set(false);
}

QCoro::Task<> DeviceStepKind::verifyLocalKey() {
    const QPointer<ValidateController> self = guard();
    auto asking = ports().keyState(account(), planSn());
    const SignKeyState state = co_await asking;
    if (!self || gone()) co_return;
    switch (state) {
    case SignKeyState::hardware:
    case SignKeyState::software:
        keyAvailableAgain();
        break;
    case SignKeyState::unavailable:
        markKeyUnavailable();
        if (m_keyRechecks < kMaxKeyRechecks) {
            ++m_keyRechecks;
            m_keyRecheckTimer = ports().time.oneShot(kKeyRecheckDelayMs, [this] {
                if (!gone() && m_trusted.get()) launch(verifyLocalKey());
            });
        }
        break;
    case SignKeyState::none:
    case SignKeyState::unreadable:
        keyAvailableAgain();
        m_trusted.set(false);
        syncOperateLabel();
        break;
    }
}

void DeviceStepKind::markKeyUnavailable(bool force) {
    m_keyUnavailable.set(true);
    if (!m_error.get().isEmpty() && !force) return;
    m_error.set(zk::tr(QStringLiteral("device_key_unavailable")));
}

void DeviceStepKind::keyAvailableAgain() {
    m_keyRechecks = 0;
    if (!m_keyUnavailable.get()) return;
    m_keyUnavailable.set(false);
    if (m_error.get() == zk::tr(QStringLiteral("device_key_unavailable"))) m_error.set({});
}

void DeviceStepKind::loadLabel() { launch(loadLabelTask()); }

QCoro::Task<> DeviceStepKind::loadLabelTask() {
    if (gone() || !ports().deviceLabel) co_return;
    const QPointer<ValidateController> self = guard();
    QString label;
    try {
        auto reading = ports().deviceLabel();
        label = co_await reading;
    } catch (const std::exception& e) {
        qWarning() << "step-up: no device description:" << typeid(e).name();
        co_return;
    }
    if (self && !gone()) m_label.set(label);
}

bool DeviceStepKind::fallbackOnKeyUnavailable() const {
    if (args().validType == ValidateType::walletLogin) return false;
    if (ports().signedInSn().isEmpty()) return true;
    return ports().signedInHasOtherFactor && ports().signedInHasOtherFactor();
}

void DeviceStepKind::requestApproval() { launch(requestApprovalTask()); }

QCoro::Task<> DeviceStepKind::requestApprovalTask() {
    if (m_approvalWaiting.get() || gone()) co_return;
    m_error.set({});
    const QPointer<ValidateController> self = guard();
    auto asking = ports().requestApproval(account());
    const Reply<ApprovalTicket> reply = co_await asking;
    if (!self || gone()) co_return;
    if (reply.result.isSuccess()) {
        if (reply.value) m_approvalId.set(reply.value->id);
        if (!reply.value || reply.value->id.isEmpty()) {
            m_error.set(zk::tr(QStringLiteral("approval_push_failed")));
            co_return;
        }
        m_approvalPushed.set(reply.value->pushed);
        const auto ttl = reply.value->ttl;
        m_approvalSeconds.set(ttl && *ttl >= INT_MIN && *ttl <= INT_MAX ? int(*ttl) : kApprovalTtlDefault);
        m_approvalWaiting.set(true);
        syncOperateLabel();
        startCountdown();
        scheduleWatch(0);
        co_return;
    }
    const QString message = reply.result.message();
    m_error.set(message.isEmpty() ? zk::tr(QStringLiteral("approval_push_failed")) : message);
    const qint64 cooldown = approvalCooldownOf(reply.result);
    if (cooldown > 0) {
        m_approvalSeconds.set(int(std::min<qint64>(cooldown, INT_MAX)));
        startCooldown();
        syncOperateLabel();
    }
}

void DeviceStepKind::scheduleWatch(qint64 delayMs) {
    if (delayMs <= 0) {
        launch(watchOnce());
        return;
    }
    m_watchTimer = ports().time.oneShot(delayMs, [this] { launch(watchOnce()); });
}

QCoro::Task<> DeviceStepKind::watchOnce() {
    if (gone() || !m_approvalWaiting.get() || m_approvalSeconds.get() < 1 || m_approvalId.get().isEmpty()) co_return;
    const QPointer<ValidateController> self = guard();
    auto watching = ports().approveWatch(m_approvalId.get(), account());
    const Reply<ApprovalWatch> reply = co_await watching;
    if (!self || gone() || !m_approvalWaiting.get()) co_return;
    if (reply.result.isFailure()) {
        stopApprovalPolling();
        const QString message = reply.result.message();
        m_error.set(message.isEmpty() ? zk::tr(QStringLiteral("approval_expired")) : message);
        co_return;
    }
    if (!reply.value) {
        scheduleWatch(kWatchSpacingMs);
        co_return;
    }
    const ApprovalWatch& w = *reply.value;
    if (w.expirein && *w.expirein >= 0) m_approvalSeconds.set(int(std::min<qint64>(*w.expirein, INT_MAX)));
    if (w.state == ApprovalWatch::approved) {
        m_approvalSignature = w.signature;
        if (m_approvalSignature.isEmpty()) {
            stopApprovalPolling();
            m_error.set(zk::tr(QStringLiteral("approval_push_failed")));
            co_return;
        }
        m_approvalTimer.reset();
        auto posting = controller().submitStep(verify_name::devicesign);
        co_await posting;
        if (self && !gone()) stopApprovalPolling();
        co_return;
    }
    if (w.state == ApprovalWatch::rejected) {
        stopApprovalPolling();
        m_error.set(zk::tr(QStringLiteral("approval_rejected")));
        co_return;
    }
    // Still pending: look again after a pause rather than back to back.
    scheduleWatch(kWatchSpacingMs);
}

void DeviceStepKind::startCountdown() {
    m_approvalTimer = ports().time.periodic(1000, [this] {
        if (m_approvalSeconds.get() > 1) {
            m_approvalSeconds.set(m_approvalSeconds.get() - 1);
            syncOperateLabel();
            return;
        }
        const bool hadNotice = !m_error.get().isEmpty();
        stopApprovalPolling();  // destroys this timer: nothing below touches it
        if (!hadNotice) m_error.set(zk::tr(QStringLiteral("approval_expired")));
    });
}

void DeviceStepKind::startCooldown() {
    m_approvalTimer = ports().time.periodic(1000, [this] {
        if (m_approvalSeconds.get() > 1) {
            m_approvalSeconds.set(m_approvalSeconds.get() - 1);
        } else {
            m_approvalSeconds.set(0);
            m_error.set({});
            syncOperateLabel();
            m_approvalTimer.reset();
            return;
        }
        syncOperateLabel();
    });
}

void DeviceStepKind::stopApprovalPolling() {
    m_approvalTimer.reset();
    m_watchTimer.reset();
    m_approvalWaiting.set(false);
    m_approvalSeconds.set(0);
    syncOperateLabel();
}

void DeviceStepKind::skip() { launch(skipTask()); }

QCoro::Task<> DeviceStepKind::skipTask() {
    if (gone()) co_return;
    m_error.set({});
    const QPointer<ValidateController> self = guard();
    auto collect = controller().getParams(verify_name::skipdevice);
    std::optional<Json> body = co_await collect;
    if (!self || gone() || !body) co_return;
    auto posting = postAnswer(std::move(*body), isFinalStep(verify_name::devicesign), true);
    const std::optional<Result> answered = co_await posting;
    if (!self || !answered) co_return;
    const Result& reply = *answered;
    if (reply.isSuccess()) {
        // The server accepted the call without the device step.
        finish(reply, true);
        co_return;
    }
    if (validate_reply::isMap(reply.value())) {
        m_fallbackUsed = true;
        SbsvInfo merged;
        try {
            merged = mergePlan(*reply.value(), reply.key(), reply.message());
        } catch (const ModelTypeError& e) {
            qWarning() << "step-up: unreadable plan:" << e.what();
            abort(reply);
            co_return;
        }
        rebuildStepsFrom(merged);
        co_return;
    }
    m_error.set(reply.message().isEmpty() ? zk::tr(QStringLiteral("device_auth_skip_failed")) : reply.message());
}

void DeviceStepKind::maybeAutoSign() { launch(autoSignTask()); }

QCoro::Task<> DeviceStepKind::autoSignTask() {
    const ValidateType t = args().validType;
    if (t != ValidateType::oauthLogin && t != ValidateType::oauthBind && t != ValidateType::walletLogin) co_return;
    const auto signable = [this] {
        if (m_autoSignTried || gone() || !m_trusted.get()) return false;
        const auto steps = controller().stepList().get();
        const int i = controller().stepIndex().get();
        return i >= 0 && i < steps.size() && steps[i].name == verify_name::devicesign && !steps[i].done;
    };
    if (!signable()) co_return;
    const QPointer<ValidateController> self = guard();
    auto asking = ports().keyState(account(), planSn());
    const SignKeyState state = co_await asking;
    if (!self || !signable()) co_return;
    if (state != SignKeyState::hardware && state != SignKeyState::software) co_return;
    m_autoSignTried = true;
    auto posting = controller().submitStep(verify_name::devicesign);
    co_await posting;
}

}  // namespace zk
