/*
 * Produces the device step's signature, either from this device's key or from an approval given on
 * another device. While the key is trusted, value() signs the plan's challenge. Otherwise a press
 * requests an approval, and a countdown and a chain of watch requests run side by side until it is
 * approved, rejected, failed or expired. An approved signature is stored and then submitted
 * through the same value() path. Methods that wait hold a guarded pointer to the dialog and test
 * it before using members again, as the dialog may close meanwhile.
 */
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

DeviceStepKind::DeviceStepKind(ValidateStepHost& host) : ValidateStepKind(host) {}

DeviceStepKind::~DeviceStepKind() = default;

QStringList DeviceStepKind::names() const { return {verify_name::devicesign}; }

// A plan with the devicesign flag set leaves the state as it is. Otherwise trust follows the plan,
// and a trusted plan also starts a check that the local key can really be used. Without trust the
// local key no longer matters, so its unavailable notice goes.
void DeviceStepKind::planRead(const SbsvInfo& plan) {
    if (plan.steps.devicesign) return;
    m_trusted.set(plan.trusted);
    if (!plan.trusted) keyAvailableAgain();
    host().syncOperateLabel();
    if (plan.trusted) dialog().launch(verifyLocalKey());
}

QCoro::Task<std::optional<QString>> DeviceStepKind::value(QString, QString) {
    // A signature from another device takes precedence and is cleared as it is handed out, so it
    // serves one submit only.
    if (!m_approvalSignature.isEmpty()) {
        m_error.set({});
        const QString signature = m_approvalSignature;
        m_approvalSignature.clear();
        co_return signature;
    }
    const QPointer<ValidateController> self(&dialog());
    const QString sn = dialog().planSn();
    const SbsvInfo& plan = dialog().sbsv();
    const CheckedSignText message = step_up::approvalMessage(sn, dialog().args().validType, plan.challenge, plan.tx());
    // No text means the message was refused; the reason goes to diagnostics and nothing is signed.
    if (!message.text) {
        AppDiag::failDetached(AppDiagArea::deviceSign, QStringLiteral("sign_refused"),
                              QStringLiteral("step_up.") + message.refusal);
        m_error.set(zk::tr(QStringLiteral("approval_sign_refused")));
        co_return std::nullopt;
    }
    auto signing = host().ports().sign(dialog().account(), sn, *message.text);
    const SignOutcome outcome = co_await signing;
    // The order matters: self shows whether this object may still be used, and only then may
    // host() be asked.
    if (!self || host().gone()) co_return std::nullopt;
    if (!outcome.sign) {
        // An unavailable key keeps its trust, so a later press tries to sign again. In the other
        // case trust is dropped, and the next press asks another device for approval.
        if (outcome.unavailable) {
            markKeyUnavailable(true);
        } else {
            m_error.set(zk::tr(QStringLiteral("device_auth_no_key")));
            m_trusted.set(false);
            host().syncOperateLabel();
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

// Takes over the press only when there is neither a trusted key nor a stored approval signature;
// false means no approval was requested.
bool DeviceStepKind::pressChecked(const QString&) {
    if (m_trusted.get() || !m_approvalSignature.isEmpty()) return false;
    requestApproval();
    return true;
}

// Only a refusal that brings a plan ends the trust in this device. A notice already showing is
// kept, as it may be more specific than the reply's message.
void DeviceStepKind::refused(const QString&, const Result& reply, bool withPlan) {
    if (!withPlan) return;
    m_trusted.set(false);
    if (m_error.get().isEmpty())
        m_error.set(reply.message().isEmpty() ? zk::tr(QStringLiteral("device_auth_no_key")) : reply.message());
    host().syncOperateLabel();
}

// Clears the approval and its notices but leaves m_trusted and m_autoSignTried alone, so an
// automatic signature already tried is not repeated after a reset.
void DeviceStepKind::reset() {
    stopApprovalPolling();
    m_approvalId.set({});
    m_approvalSignature.clear();
    m_approvalPushed.set(true);
    m_error.set({});
    m_fallbackUsed = false;
}

// Stops the timers without touching the label or the notices. Clearing the waiting flag also makes
// a watch request still under way end without effect when its reply arrives.
void DeviceStepKind::close() {
    m_approvalTimer.reset();
    m_watchTimer.reset();
    m_keyRecheckTimer.reset();
    m_approvalWaiting.set(false);
}

QCoro::Task<> DeviceStepKind::verifyLocalKey() {
    const QPointer<ValidateController> self(&dialog());
    auto asking = host().ports().keyState(dialog().account(), dialog().planSn());
    const SignKeyState state = co_await asking;
    if (!self || host().gone()) co_return;
    switch (state) {
    case SignKeyState::hardware:
    case SignKeyState::software:
        keyAvailableAgain();
        break;
    case SignKeyState::unavailable:
        markKeyUnavailable();
        // Unavailability may pass, so the check repeats after 2000 ms, up to three times in a row:
        // four checks in all, if none finds another state. keyAvailableAgain() resets the count.
        if (m_keyRechecks < kMaxKeyRechecks) {
            ++m_keyRechecks;
            m_keyRecheckTimer = host().ports().time.oneShot(kKeyRecheckDelayMs, [this] {
                // Trust may have been lost during the delay, in which case the key's state is of
                // no more interest.
                if (!host().gone() && m_trusted.get()) dialog().launch(verifyLocalKey());
            });
        }
        break;
    case SignKeyState::none:
    case SignKeyState::unreadable:
        // The key cannot be used at all here, so the temporary notice is removed and the step
        // changes over to approval by another device.
        keyAvailableAgain();
        m_trusted.set(false);
        host().syncOperateLabel();
        break;
    }
}

// Without force an existing notice stays; value() forces it, so that a press always shows why
// signing failed.
void DeviceStepKind::markKeyUnavailable(bool force) {
    m_keyUnavailable.set(true);
    if (!m_error.get().isEmpty() && !force) return;
    m_error.set(zk::tr(QStringLiteral("device_key_unavailable")));
}

// The recheck count restarts even if no notice was showing. The error is removed only while it is
// still the unavailable text, so other errors survive.
void DeviceStepKind::keyAvailableAgain() {
    m_keyRechecks = 0;
    if (!m_keyUnavailable.get()) return;
    m_keyUnavailable.set(false);
    if (m_error.get() == zk::tr(QStringLiteral("device_key_unavailable"))) m_error.set({});
}

void DeviceStepKind::loadLabel() {
    dialog().launch(loadLabelTask());
}

QCoro::Task<> DeviceStepKind::loadLabelTask() {
    // The label port is optional; without it the label stays empty.
    if (host().gone() || !host().ports().deviceLabel) co_return;
    const QPointer<ValidateController> self(&dialog());
    QString label;
    try {
        auto reading = host().ports().deviceLabel();
        label = co_await reading;
    } catch (const std::exception& e) {
        // The label is only informative, so a failed read is logged and the step goes on without
        // it.
        qWarning() << "step-up: no device description:" << typeid(e).name();
        co_return;
    }
    if (self && !host().gone()) m_label.set(label);
}

// A wallet login never falls back. Without a signed-in account the fallback is allowed; with one
// it needs the port to be set and to report another factor.
bool DeviceStepKind::fallbackOnKeyUnavailable() const {
    if (dialog().args().validType == ValidateType::walletLogin) return false;
    if (host().ports().signedInSn().isEmpty()) return true;
    return host().ports().signedInHasOtherFactor && host().ports().signedInHasOtherFactor();
}

void DeviceStepKind::requestApproval() {
    dialog().launch(requestApprovalTask());
}

QCoro::Task<> DeviceStepKind::requestApprovalTask() {
    if (m_approvalWaiting.get() || host().gone()) co_return;
    m_error.set({});
    const QPointer<ValidateController> self(&dialog());
    auto asking = host().ports().requestApproval(dialog().account());
    const Reply<ApprovalTicket> reply = co_await asking;
    if (!self || host().gone()) co_return;
    if (reply.result.isSuccess()) {
        if (reply.value) m_approvalId.set(reply.value->id);
        // Success without an id counts as a failed push, since there would be nothing to watch.
        if (!reply.value || reply.value->id.isEmpty()) {
            m_error.set(zk::tr(QStringLiteral("approval_push_failed")));
            co_return;
        }
        m_approvalPushed.set(reply.value->pushed);
        const auto ttl = reply.value->ttl;
        // A lifetime that is missing or does not fit an int becomes 90 s; 3000000000, for example,
        // gives 90 rather than a wrapped number.
        m_approvalSeconds.set(ttl && *ttl >= INT_MIN && *ttl <= INT_MAX ? int(*ttl) : kApprovalTtlDefault);
        // The id, the seconds and this flag must be set before the first watch, because
        // watchOnce() returns at once if one of them is missing.
        m_approvalWaiting.set(true);
        host().syncOperateLabel();
        startCountdown();
        scheduleWatch(0);
        co_return;
    }
    const QString message = reply.result.message();
    m_error.set(message.isEmpty() ? zk::tr(QStringLiteral("approval_push_failed")) : message);
    // A refused request may carry a waiting time. It uses the same seconds and timer as the
    // countdown, but the waiting flag stays false, which tells the two apart.
    const qint64 cooldown = approvalCooldownOf(reply.result);
    if (cooldown > 0) {
        m_approvalSeconds.set(int(std::min<qint64>(cooldown, INT_MAX)));
        startCooldown();
        host().syncOperateLabel();
    }
}

// A delay of 0 or less starts the watch now; otherwise the new timer replaces the previous one, so
// at most one watch is scheduled.
void DeviceStepKind::scheduleWatch(qint64 delayMs) {
    if (delayMs <= 0) {
        dialog().launch(watchOnce());
        return;
    }
    m_watchTimer = host().ports().time.oneShot(delayMs, [this] { dialog().launch(watchOnce()); });
}

QCoro::Task<> DeviceStepKind::watchOnce() {
    // The chain of watches ends here once the approval was stopped or its time has run out.
    if (host().gone() || !m_approvalWaiting.get() || m_approvalSeconds.get() < 1 || m_approvalId.get().isEmpty())
        co_return;
    const QPointer<ValidateController> self(&dialog());
    auto watching = host().ports().approveWatch(m_approvalId.get(), dialog().account());
    const Reply<ApprovalWatch> reply = co_await watching;
    // The waiting flag is tested again because the countdown, reset() or close() may have ended
    // the approval during the request.
    if (!self || host().gone() || !m_approvalWaiting.get()) co_return;
    if (reply.result.isFailure()) {
        stopApprovalPolling();
        const QString message = reply.result.message();
        m_error.set(message.isEmpty() ? zk::tr(QStringLiteral("approval_expired")) : message);
        co_return;
    }
    // A successful reply without content says nothing about the approval, so it is asked again
    // after the pause.
    if (!reply.value) {
        scheduleWatch(kWatchSpacingMs);
        co_return;
    }
    const ApprovalWatch& w = *reply.value;
    // The server's remaining time corrects the local count: with 40 showing and 35 reported, it
    // goes on from 35. A missing or negative value changes nothing.
    if (w.expirein && *w.expirein >= 0) m_approvalSeconds.set(int(std::min<qint64>(*w.expirein, INT_MAX)));
    if (w.state == ApprovalWatch::approved) {
        // Stored before the submit, because value() hands out this signature instead of signing
        // with the local key.
        m_approvalSignature = w.signature;
        if (m_approvalSignature.isEmpty()) {
            stopApprovalPolling();
            m_error.set(zk::tr(QStringLiteral("approval_push_failed")));
            co_return;
        }
        // The countdown stops first, so the approval cannot expire while its signature is being
        // posted. The waiting flag stays set until the submit is over.
        m_approvalTimer.reset();
        auto posting = dialog().submitStep(verify_name::devicesign);
        co_await posting;
        if (self && !host().gone()) stopApprovalPolling();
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
    m_approvalTimer = host().ports().time.periodic(1000, [this] {
        // The last second is not shown as 0: from 2, the first tick gives 1 and the second expires
        // the approval, so 90 s take 90 ticks.
        if (m_approvalSeconds.get() > 1) {
            m_approvalSeconds.set(m_approvalSeconds.get() - 1);
            host().syncOperateLabel();
            return;
        }
        // Read before stopping, so that a notice already on show is not replaced by the expiry
        // text.
        const bool hadNotice = !m_error.get().isEmpty();
        stopApprovalPolling();  // destroys this timer: nothing below touches it
        if (!hadNotice) m_error.set(zk::tr(QStringLiteral("approval_expired")));
    });
}

void DeviceStepKind::startCooldown() {
    // Replaces a running countdown, as both share m_approvalTimer. When the time is up, the
    // refusal notice goes as well.
    m_approvalTimer = host().ports().time.periodic(1000, [this] {
        if (m_approvalSeconds.get() > 1) {
            m_approvalSeconds.set(m_approvalSeconds.get() - 1);
        } else {
            m_approvalSeconds.set(0);
            m_error.set({});
            host().syncOperateLabel();
            // Comes last because it destroys the timer whose callback is running.
            m_approvalTimer.reset();
            return;
        }
        host().syncOperateLabel();
    });
}

// Ends the waiting but keeps the approval id and a stored signature; reset() clears those. The
// label is refreshed last, after the state it may depend on has changed.
void DeviceStepKind::stopApprovalPolling() {
    m_approvalTimer.reset();
    m_watchTimer.reset();
    m_approvalWaiting.set(false);
    m_approvalSeconds.set(0);
    host().syncOperateLabel();
}

void DeviceStepKind::skip() {
    dialog().launch(skipTask());
}

QCoro::Task<> DeviceStepKind::skipTask() {
    if (host().gone()) co_return;
    m_error.set({});
    const QPointer<ValidateController> self(&dialog());
    // The parameters are collected under the skip name, while whether this is the final step is
    // asked for devicesign, the step being skipped.
    auto collect = dialog().getParams(verify_name::skipdevice);
    std::optional<Json> body = co_await collect;
    if (!self || host().gone() || !body) co_return;
    auto posting = host().postAnswer(std::move(*body), host().isFinalStep(verify_name::devicesign), true);
    const std::optional<Result> answered = co_await posting;
    if (!self || !answered) co_return;
    const Result& reply = *answered;
    if (reply.isSuccess()) {
        // The server accepted the call without the device step.
        host().finish(reply, true);
        co_return;
    }
    // A map in the reply is a new plan with other steps to take. The fallback is recorded first,
    // so it is already known when the steps are rebuilt.
    if (validate_reply::isMap(reply.value())) {
        m_fallbackUsed = true;
        SbsvInfo merged;
        try {
            merged = host().mergePlan(*reply.value(), reply.key(), reply.message());
        } catch (const ModelTypeError& e) {
            qWarning() << "step-up: unreadable plan:" << e.what();
            host().abort(reply);
            co_return;
        }
        host().rebuildStepsFrom(merged);
        co_return;
    }
    m_error.set(reply.message().isEmpty() ? zk::tr(QStringLiteral("device_auth_skip_failed")) : reply.message());
}

void DeviceStepKind::maybeAutoSign() {
    dialog().launch(autoSignTask());
}

QCoro::Task<> DeviceStepKind::autoSignTask() {
    const ValidateType t = dialog().args().validType;
    if (t != ValidateType::oauthLogin && t != ValidateType::oauthBind && t != ValidateType::walletLogin) co_return;
    // Holds only if no attempt was made, the device is trusted and the current step is an open
    // device step. The index is checked against the list before it is used.
    const auto signable = [this] {
        if (m_autoSignTried || host().gone() || !m_trusted.get()) return false;
        const auto steps = dialog().stepList().get();
        const int i = dialog().stepIndex().get();
        return i >= 0 && i < steps.size() && steps[i].name == verify_name::devicesign && !steps[i].done;
    };
    if (!signable()) co_return;
    const QPointer<ValidateController> self(&dialog());
    auto asking = host().ports().keyState(dialog().account(), dialog().planSn());
    const SignKeyState state = co_await asking;
    // Tested again because the user may have moved to another step, or trust may have been lost,
    // while the key was being queried.
    if (!self || !signable()) co_return;
    if (state != SignKeyState::hardware && state != SignKeyState::software) co_return;
    // Set only once a usable key is found, so an unavailable key leaves a later call its chance.
    // Setting it before the submit keeps a refused signature from being sent again automatically.
    m_autoSignTried = true;
    auto posting = dialog().submitStep(verify_name::devicesign);
    co_await posting;
}

}  // namespace zk
