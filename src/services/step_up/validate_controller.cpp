#include "services/step_up/validate_controller.h"

#include "core/net/response_code.h"
#include "core/one_shot_timer.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/common/json_read.h"

#include <sodium.h>

#include <QDebug>

#include <climits>
#include <typeinfo>

namespace zk {

namespace validate_controller_detail {

bool isMap(const std::optional<Json>& value) { return value && value->is_object(); }

bool verifyExpired(const Result& r) {
    return response_code::parseCode(response_code::numberOf(r.code())) == ResponseCode::verifyExpired;
}

// A failure made here, with a key of its own.
Result localFailure(const char* key, const QString& message = {}) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"code", ""}, {"message", toStd(message)}});
}

// Overwrites the reply's bytes where they live: every holder of the buffer
// sees zeros afterwards.
void zeroFill(const Result& reply) {
    for (const ByteSlice& s : reply.blobs())
        if (!s.isEmpty()) sodium_memzero(const_cast<char*>(s.data()), size_t(s.size()));
}

QList<QByteArray> blobsOf(const Result& reply) {
    QList<QByteArray> out;
    for (const ByteSlice& s : reply.blobs()) out << s.toByteArray();
    return out;
}

QString numberText(double v) { return QString::number(v, 'g', 17); }

}  // namespace validate_controller_detail

namespace d = validate_controller_detail;

ValidateController::ValidateController(ValidateArgs args, StepUpPorts ports, QObject* parent)
    : BaseController(parent),
      m_args(std::move(args)),
      m_ports(ports.withDefaults()),
      m_sbsv(m_args.sbsv),
      m_wallet(m_args.walletSign, m_args.walletSignLoader) {}

ValidateController::~ValidateController() = default;

void ValidateController::onInit() {
    BaseController::onInit();
    m_account = json_read::strictText(m_args.baseParams, "account");
    buildInitialSteps();
}

void ValidateController::onClose() {
    if (isClosed()) return;
    m_approvalTimer.reset();
    m_watchTimer.reset();
    m_keyRecheckTimer.reset();
    m_approvalWaiting.set(false);
    m_wallet.close();
    BaseController::onClose();
}

bool ValidateController::gone() const { return isClosed() || m_outcomeGiven; }

QString ValidateController::tr(const QString& key) const { return zk::tr(key); }

void ValidateController::toast(const QString& text, MessageType type) const {
    if (m_ports.toast) m_ports.toast(text, type);
}

qint64 ValidateController::nowMs() const { return m_ports.time.clock->nowMs(); }

QString ValidateController::planSn() const {
    return m_sbsv.sn.isEmpty() ? m_ports.signedInSn() : m_sbsv.sn;
}

// ---- steps

void ValidateController::buildInitialSteps() {
    applyLock(m_sbsv.lockuntil, {});
    if (m_sbsv.steps.captcha) {
        m_operateLabel.set(tr(QStringLiteral("next")));
        addValidateStep(m_sbsv);
        return;
    }
    m_captchaStarted = true;
    refreshCaptcha();
    QList<ValidateStep> steps = m_steps.get();
    steps << ValidateStep{verify_name::captcha, false};
    m_steps.set(steps);
    m_operateLabel.set(tr(QStringLiteral("refresh")));
    m_stepIndex.set(0);
}

void ValidateController::addValidateStep(const SbsvInfo& plan) {
    applyTrusted(plan);
    QList<ValidateStep> steps = m_steps.get();
    for (const QString& name : step_up::stepOrderOf(plan.steps, m_args.binding, m_args.validType)) {
        if (hasStep(name)) continue;
        steps << ValidateStep{name, false};
        // Every build of the authenticator step shows a fresh secret.
        if (name == verify_name::authenticator) refreshOtp();
        if (name == verify_name::walletsign) m_wallet.ensure(m_args.validType);
    }
    m_steps.set(steps);
    m_stepIndex.set(0);
    tabAnimateTo();
    syncOperateLabel();
}

void ValidateController::rebuildStepsFrom(const SbsvInfo& plan) {
    QList<ValidateStep> kept;
    for (const auto& s : m_steps.get())
        if (s.name == verify_name::captcha || (s.name == verify_name::walletsign && s.done)) kept << s;
    m_steps.set(kept);
    addValidateStep(plan);
    const auto steps = m_steps.get();
    for (int i = 0; i < steps.size(); ++i) {
        if (!steps[i].done) {
            m_stepIndex.set(i);
            break;
        }
    }
    syncOperateLabel();
    setStepFinish(verify_name::captcha);
}

bool ValidateController::hasStep(const QString& name) const {
    for (const auto& s : m_steps.get())
        if (s.name == name) return true;
    return false;
}

QString ValidateController::shownStepName() const {
    const auto steps = m_steps.get();
    const int i = m_stepIndex.get();
    return i >= 0 && i < steps.size() ? steps[i].name : QString();
}

void ValidateController::syncOperateLabel() {
    const auto steps = m_steps.get();
    const int i = m_stepIndex.get();
    if (i < 0 || i >= steps.size()) return;
    const QString key = step_up::operateLabelKey(steps[i].done, i == steps.size() - 1, steps[i].name,
                                                 m_deviceTrusted.get(), m_approvalWaiting.get());
    QString text = tr(key);
    if (key == QLatin1String("approval_waiting") || key == QLatin1String("approval_request"))
        text = step_up::withSeconds(text, m_approvalSeconds.get());
    m_operateLabel.set(text);
}

void ValidateController::setStepFinish(const QString& name) {
    QList<ValidateStep> steps = m_steps.get();
    int done = 0;
    for (auto& s : steps) {
        if (s.name == name) s.done = true;
        if (s.done) ++done;
    }
    m_steps.set(steps);
    m_finished.set(done);
}

void ValidateController::tabAnimateTo() {
    const auto steps = m_steps.get();
    const int i = m_stepIndex.get();
    if (i >= 0 && i < steps.size() - 1 && steps[i].done) m_stepIndex.set(i + 1);
    syncOperateLabel();
}

void ValidateController::selectStep(int index) {
    if (index < 0 || index >= m_steps.get().size()) return;
    m_stepIndex.set(index);
    syncOperateLabel();
}

bool ValidateController::isFinalStep(const QString& name) const {
    for (const auto& s : m_steps.get())
        if (s.name != name && !s.done) return false;
    return true;
}

void ValidateController::stepPassed(const QString& name) {
    m_restartCount = 0;
    setStepFinish(name);
}

QList<SendChannel> ValidateController::channelsFor(const QString& stepName) const {
    const bool email = stepName == verify_name::emailcode;
    const bool totpInPlan = !email && hasStep(verify_name::totpcode);
    return step_up::channelsFor(email ? step_up::emailChannels() : step_up::smsChannels(), m_args.binding,
                                m_sbsv.devicechannel, m_fallbackUsed, !m_ports.signedInSn().isEmpty(), stepName,
                                m_args.validType, totpInPlan);
}

// ---- plans, summaries and locks

SbsvInfo ValidateController::mergeSbsv(const Json& map, const QString& key, const QString& message) {
    const SbsvInfo merged = step_up::mergedPlan(m_sbsv, SbsvInfo::fromJson(map));
    m_sbsv = merged;
    applyLock(merged.lockuntil, key, message);
    applyTrusted(merged);
    return merged;
}

void ValidateController::applyLock(qint64 until, const QString& key, const QString& message) {
    m_lock = step_up::StepUpLock::applied(until, key, message);
    m_lockUntil.set(m_lock.until);
    m_lockMessage.set(m_lock.message);
}

bool ValidateController::lockNoticeFor(const QString& name) const { return m_lock.noticeFor(name, nowMs()); }
bool ValidateController::lockedFor(const QString& name) const { return m_lock.lockedFor(name, nowMs()); }

bool ValidateController::rejectTx(const QString& name) {
    if (!txRejected()) return false;
    const QString text = tr(QStringLiteral("approval_tx_invalid"));
    if (name == verify_name::devicesign) {
        m_deviceError.set(text);
    } else {
        toast(text);
    }
    return true;
}

// ---- collecting and posting

QCoro::Task<std::optional<Json>> ValidateController::getParams(QString name) {
    if (rejectTx(name)) co_return std::nullopt;
    QPointer<ValidateController> self(this);
    const QString pwd = m_passwordText.get().trimmed();
    QString passwordHash;
    if (!pwd.isEmpty()) {
        auto hash = m_ports.hashPassword(pwd, m_sbsv.pwdnonce);
        passwordHash = co_await hash;
        if (!self || gone()) co_return std::nullopt;
    }
    QString value;
    if (name == verify_name::devicesign) {
        if (!m_approvalSignature.isEmpty()) {
            m_deviceError.set({});
            value = m_approvalSignature;
            m_approvalSignature.clear();
        } else {
            const QString sn = planSn();
            const QString message = step_up::approvalMessage(sn, m_args.validType, m_sbsv.challenge, m_sbsv.tx());
            auto signing = m_ports.sign(m_account, sn, message);
            const SignOutcome outcome = co_await signing;
            if (!self || gone()) co_return std::nullopt;
            if (!outcome.sign) {
                if (outcome.unavailable) {
                    markKeyUnavailable(true);
                } else {
                    m_deviceError.set(tr(QStringLiteral("device_auth_no_key")));
                    m_deviceTrusted.set(false);
                    syncOperateLabel();
                }
                co_return std::nullopt;
            }
            keyAvailableAgain();
            m_deviceError.set({});
            value = *outcome.sign;
        }
    } else if (name == verify_name::loginpwd) {
        value = passwordHash;
    } else if (name == verify_name::tradingpwd) {
        const QString trading = m_tradingText.get().trimmed();
        if (!trading.isEmpty()) {
            auto hash = m_ports.hashPassword(trading, m_sbsv.tradenonce);
            value = co_await hash;
            if (!self || gone()) co_return std::nullopt;
        }
    } else if (name == verify_name::emailcode) {
        value = m_emailCodeText.get();
    } else if (name == verify_name::mobilecode) {
        value = m_smsCodeText.get();
    } else if (name == verify_name::totpcode) {
        value = m_totpCodeText.get();
    } else if (name == verify_name::walletsign) {
        auto signing = m_wallet.sign(m_sbsv.walletchallenge);
        const std::optional<QString> proof = co_await signing;
        if (!self || gone() || !proof) co_return std::nullopt;
        value = *proof;
    }
    Json body = step_up::stepPostBody(passwordHash, name, value, m_args.baseParams);
    co_return body;
}

QCoro::Task<> ValidateController::submitStep(QString name) {
    QPointer<ValidateController> self(this);
    if (gone() || rejectTx(name)) co_return;
    if (m_args.finalParams && !m_finalParamsValue && isFinalStep(name)) {
        std::optional<Json> extra;
        try {
            auto ask = m_args.finalParams();
            extra = co_await ask;
        } catch (const StepUpAbort& a) {
            if (self && !gone()) abort(a.result());
            co_return;
        } catch (const std::exception& e) {
            if (self && !gone())
                abort(d::localFailure("stepup.final_params_failed", QString::fromUtf8(e.what())));
            co_return;
        }
        if (!self || gone()) co_return;
        if (!extra) {
            abort(d::localFailure("stepup.final_params_cancelled"));
            co_return;
        }
        m_finalParamsValue = std::move(extra);
    }
    auto collect = getParams(name);
    std::optional<Json> body = co_await collect;
    if (!self || gone() || !body) co_return;
    if (m_finalParamsValue && m_finalParamsValue->is_object())
        for (auto it = m_finalParamsValue->begin(); it != m_finalParamsValue->end(); ++it) (*body)[it.key()] = it.value();
    if (m_args.onBeforeSubmit && isFinalStep(name)) m_args.onBeforeSubmit();

    const bool wantsBlobs = static_cast<bool>(m_args.onFinishBlobs);
    auto posting = m_ports.post(m_args.apiPath, std::move(*body));
    const Result reply = co_await posting;
    if (!self || gone()) {
        if (wantsBlobs) d::zeroFill(reply);
        co_return;
    }
    if (reply.isSuccess()) {
        setStepFinish(name);
        finish(reply, true);
        co_return;
    }
    if (d::verifyExpired(reply)) {
        auto restart = restartFromFirst(reply);
        co_await restart;
        co_return;
    }
    const QString key = reply.key();
    if ((key == QLatin1String("account.frozen") || key == QLatin1String("account.banned")) &&
        !m_args.onBusinessError) {
        closeDialog();
        co_return;
    }
    const bool planReply = d::isMap(reply.value());
    if (m_args.onBusinessError && !planReply && !key.isEmpty() &&
        (!key.startsWith(QLatin1String("verify.")) || m_args.businessKeys.contains(key))) {
        abort(reply);
        co_return;
    }
    if (planReply) {
        SbsvInfo plan;
        try {
            plan = mergeSbsv(*reply.value(), key, reply.message());
        } catch (const ModelTypeError& e) {
            // A plan this client cannot read cannot be answered either.
            qWarning() << "step-up: unreadable plan:" << e.what();
            abort(reply);
            co_return;
        }
        if (name != verify_name::walletsign && plan.steps.done(name)) {
            stepPassed(name);
            tabAnimateTo();
            co_return;
        }
        if (name == verify_name::walletsign) {
            if (plan.steps.done(name)) {
                stepPassed(name);
                m_wallet.setIdle();
                if (m_args.validType == ValidateType::walletLogin) {
                    rebuildStepsFrom(plan);
                    // The tabs settle at once here: the device step may sign now.
                    try {
                        auto signing = autoSignTask();
                        co_await signing;
                    } catch (const std::exception& e) {
                        qWarning() << "validate: wallet login auto sign failed" << typeid(e).name();
                    }
                    co_return;
                }
            } else if (step_up::isLockKey(key)) {
                m_wallet.setIdle();
                tabAnimateTo();
                co_return;
            } else {
                m_wallet.setFailed(reply.message());
            }
        }
        if (name == verify_name::devicesign) {
            m_deviceTrusted.set(false);
            if (m_deviceError.get().isEmpty())
                m_deviceError.set(reply.message().isEmpty() ? tr(QStringLiteral("device_auth_no_key")) : reply.message());
            syncOperateLabel();
        }
    } else if (step_up::isLockKey(key) && !reply.message().isEmpty()) {
        applyLock(0, key, reply.message());
        if (name == verify_name::walletsign) {
            m_wallet.setIdle();
            tabAnimateTo();
            co_return;
        }
    } else if (name == verify_name::walletsign) {
        m_wallet.setFailed(reply.message());
    }
    tabAnimateTo();
}

void ValidateController::submitWalletSign(WalletSignSourcePtr source) { launch(submitWalletSignTask(std::move(source))); }

QCoro::Task<> ValidateController::submitWalletSignTask(WalletSignSourcePtr source) {
    if (m_wallet.signing() || gone() || lockedFor(verify_name::walletsign) || m_restarting.get() ||
        !hasStep(verify_name::walletsign))
        co_return;
    QPointer<ValidateController> self(this);
    m_wallet.choose(std::move(source));
    auto posting = submitStep(verify_name::walletsign);
    co_await posting;
    if (self && !gone() && m_wallet.signing()) m_wallet.setIdle();
}

void ValidateController::maybeAutoSign() { launch(autoSignTask()); }

QCoro::Task<> ValidateController::autoSignTask() {
    const ValidateType t = m_args.validType;
    if (t != ValidateType::oauthLogin && t != ValidateType::oauthBind && t != ValidateType::walletLogin) co_return;
    const auto signable = [this] {
        if (m_autoSignTried || gone() || !m_deviceTrusted.get()) return false;
        const auto steps = m_steps.get();
        const int i = m_stepIndex.get();
        return i >= 0 && i < steps.size() && steps[i].name == verify_name::devicesign && !steps[i].done;
    };
    if (!signable()) co_return;
    QPointer<ValidateController> self(this);
    auto asking = m_ports.keyState(m_account, planSn());
    const SignKeyState state = co_await asking;
    if (!self || !signable()) co_return;
    if (state != SignKeyState::hardware && state != SignKeyState::software) co_return;
    m_autoSignTried = true;
    auto posting = submitStep(verify_name::devicesign);
    co_await posting;
}

void ValidateController::nextOrSubmit() {
    const QString name = shownStepName();
    if (name.isEmpty() || gone() || lockedFor(name) || m_restarting.get()) return;
    const auto steps = m_steps.get();
    const bool done = steps[m_stepIndex.get()].done;
    if (name == verify_name::captcha || name == verify_name::walletsign) {
        if (done) {
            tabAnimateTo();
        } else if (name == verify_name::captcha) {
            refreshCaptcha();
        }
        return;
    }
    if (!validateForm()) return;
    if (name == verify_name::authenticator) {
        setStepFinish(name);
        tabAnimateTo();
        return;
    }
    if (name == verify_name::devicesign && !m_deviceTrusted.get() && m_approvalSignature.isEmpty()) {
        requestTrustApproval();
        return;
    }
    launch(submitStep(name));
}

QCoro::Task<> ValidateController::restartFromFirst(Result result) {
    if (gone() || m_restarting.get()) co_return;
    if (++m_restartCount >= 2) {
        abort(result);
        co_return;
    }
    m_restarting.set(true);
    resetForRestart();
    if (m_args.onRestart) m_args.onRestart();
    QPointer<ValidateController> self(this);
    const bool wantsBlobs = static_cast<bool>(m_args.onFinishBlobs);
    Result reply;
    try {
        auto posting = m_ports.post(m_args.apiPath, step_up::restartBody(m_args.baseParams));
        reply = co_await posting;
    } catch (...) {
        if (self && !self->gone()) self->m_restarting.set(false);
        throw;
    }
    if (!self || gone()) {
        if (wantsBlobs) d::zeroFill(reply);
        co_return;
    }
    m_restarting.set(false);
    if (reply.isSuccess()) {
        finish(reply, true);
    } else if (d::verifyExpired(reply)) {
        auto again = restartFromFirst(reply);
        co_await again;
    } else if (d::isMap(reply.value())) {
        try {
            m_sbsv = SbsvInfo::fromJson(*reply.value());
        } catch (const ModelTypeError& e) {
            qWarning() << "step-up: unreadable plan:" << e.what();
            abort(reply);
            co_return;
        }
        buildInitialSteps();
    } else {
        abort(reply);
    }
}

void ValidateController::resetForRestart() {
    stopApprovalPolling();
    m_approvalId.set({});
    m_approvalSignature.clear();
    m_approvalPushed.set(true);
    m_deviceError.set({});
    m_fallbackUsed = false;
    m_unreachable.clear();
    m_wallet.reset();
    m_finalParamsValue.reset();
    applyLock(0, {});
    for (auto* text : {&m_passwordText, &m_tradingText, &m_emailCodeText, &m_smsCodeText, &m_totpCodeText})
        text->set({});
    m_steps.set({});
    m_finished.set(0);
    m_stepIndex.set(0);
}

// ---- outcomes

void ValidateController::closeDialog() {
    m_outcomeGiven = true;
    const auto hook = m_args.closeDialog;
    if (!isClosed()) onClose();
    if (hook) hook();  // may delete this
}

void ValidateController::finish(const Result& reply, bool withBlobs) {
    const auto onFinish = m_args.onFinish;
    const auto onBlobs = m_args.onFinishBlobs;
    afterTrip();
    closeDialog();
    if (withBlobs && onBlobs) onBlobs(d::blobsOf(reply));
    if (onFinish) onFinish(d::isMap(reply.value()) ? *reply.value() : Json::object());
}

void ValidateController::abort(const Result& result) {
    const auto onError = m_args.onBusinessError;
    closeDialog();
    if (onError) onError(result);
}

void ValidateController::afterTrip() {
    if (!m_fallbackUsed || !m_ports.fallbackTrust) return;
    runDetached(m_ports.fallbackTrust(), QStringLiteral("step-up trust after fallback"));
}

void ValidateController::wipeBlobs(const Result& reply) const {
    if (m_args.onFinishBlobs) d::zeroFill(reply);
}

// ---- device step

void ValidateController::applyTrusted(const SbsvInfo& plan) {
    if (plan.steps.devicesign) return;
    m_deviceTrusted.set(plan.trusted);
    if (!plan.trusted) keyAvailableAgain();
    syncOperateLabel();
    if (plan.trusted) launch(verifyLocalKey());
}

QCoro::Task<> ValidateController::verifyLocalKey() {
    QPointer<ValidateController> self(this);
    auto asking = m_ports.keyState(m_account, planSn());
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
            m_keyRecheckTimer = m_ports.time.oneShot(kKeyRecheckDelayMs, [this] {
                if (!gone() && m_deviceTrusted.get()) launch(verifyLocalKey());
            });
        }
        break;
    case SignKeyState::none:
    case SignKeyState::unreadable:
        keyAvailableAgain();
        m_deviceTrusted.set(false);
        syncOperateLabel();
        break;
    }
}

void ValidateController::markKeyUnavailable(bool force) {
    m_keyUnavailable.set(true);
    if (!m_deviceError.get().isEmpty() && !force) return;
    m_deviceError.set(tr(QStringLiteral("device_key_unavailable")));
}

void ValidateController::keyAvailableAgain() {
    m_keyRechecks = 0;
    if (!m_keyUnavailable.get()) return;
    m_keyUnavailable.set(false);
    if (m_deviceError.get() == tr(QStringLiteral("device_key_unavailable"))) m_deviceError.set({});
}

void ValidateController::loadDeviceLabel() { launch(loadDeviceLabelTask()); }

QCoro::Task<> ValidateController::loadDeviceLabelTask() {
    if (gone() || !m_ports.deviceLabel) co_return;
    QPointer<ValidateController> self(this);
    QString label;
    try {
        auto reading = m_ports.deviceLabel();
        label = co_await reading;
    } catch (const std::exception& e) {
        qWarning() << "step-up: no device description:" << typeid(e).name();
        co_return;
    }
    if (self && !gone()) m_deviceLabel.set(label);
}

bool ValidateController::fallbackOnKeyUnavailable() const {
    if (m_args.validType == ValidateType::walletLogin) return false;
    if (m_ports.signedInSn().isEmpty()) return true;
    return m_ports.signedInHasOtherFactor && m_ports.signedInHasOtherFactor();
}

void ValidateController::requestTrustApproval() { launch(requestApprovalTask()); }

QCoro::Task<> ValidateController::requestApprovalTask() {
    if (m_approvalWaiting.get() || gone()) co_return;
    m_deviceError.set({});
    QPointer<ValidateController> self(this);
    auto asking = m_ports.requestApproval(m_account);
    const Reply<ApprovalTicket> reply = co_await asking;
    if (!self || gone()) co_return;
    if (reply.result.isSuccess()) {
        if (reply.value) m_approvalId.set(reply.value->id);
        if (!reply.value || reply.value->id.isEmpty()) {
            m_deviceError.set(tr(QStringLiteral("approval_push_failed")));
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
    m_deviceError.set(message.isEmpty() ? tr(QStringLiteral("approval_push_failed")) : message);
    const qint64 cooldown = approvalCooldownOf(reply.result);
    if (cooldown > 0) {
        m_approvalSeconds.set(int(std::min<qint64>(cooldown, INT_MAX)));
        startCooldown();
        syncOperateLabel();
    }
}

void ValidateController::scheduleWatch(qint64 delayMs) {
    if (delayMs <= 0) {
        launch(watchOnce());
        return;
    }
    m_watchTimer = m_ports.time.oneShot(delayMs, [this] { launch(watchOnce()); });
}

QCoro::Task<> ValidateController::watchOnce() {
    if (gone() || !m_approvalWaiting.get() || m_approvalSeconds.get() < 1 || m_approvalId.get().isEmpty()) co_return;
    QPointer<ValidateController> self(this);
    auto watching = m_ports.approveWatch(m_approvalId.get(), m_account);
    const Reply<ApprovalWatch> reply = co_await watching;
    if (!self || gone() || !m_approvalWaiting.get()) co_return;
    if (reply.result.isFailure()) {
        stopApprovalPolling();
        const QString message = reply.result.message();
        m_deviceError.set(message.isEmpty() ? tr(QStringLiteral("approval_expired")) : message);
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
            m_deviceError.set(tr(QStringLiteral("approval_push_failed")));
            co_return;
        }
        m_approvalTimer.reset();
        auto posting = submitStep(verify_name::devicesign);
        co_await posting;
        if (self && !gone()) stopApprovalPolling();
        co_return;
    }
    if (w.state == ApprovalWatch::rejected) {
        stopApprovalPolling();
        m_deviceError.set(tr(QStringLiteral("approval_rejected")));
        co_return;
    }
    // Still pending: look again after a pause rather than back to back.
    scheduleWatch(kWatchSpacingMs);
}

void ValidateController::startCountdown() {
    m_approvalTimer = m_ports.time.periodic(1000, [this] {
        if (m_approvalSeconds.get() > 1) {
            m_approvalSeconds.set(m_approvalSeconds.get() - 1);
            syncOperateLabel();
            return;
        }
        const bool hadNotice = !m_deviceError.get().isEmpty();
        stopApprovalPolling();  // destroys this timer: nothing below touches it
        if (!hadNotice) m_deviceError.set(tr(QStringLiteral("approval_expired")));
    });
}

void ValidateController::startCooldown() {
    m_approvalTimer = m_ports.time.periodic(1000, [this] {
        if (m_approvalSeconds.get() > 1) {
            m_approvalSeconds.set(m_approvalSeconds.get() - 1);
        } else {
            m_approvalSeconds.set(0);
            m_deviceError.set({});
            syncOperateLabel();
            m_approvalTimer.reset();
            return;
        }
        syncOperateLabel();
    });
}

void ValidateController::stopApprovalPolling() {
    m_approvalTimer.reset();
    m_watchTimer.reset();
    m_approvalWaiting.set(false);
    m_approvalSeconds.set(0);
    syncOperateLabel();
}

void ValidateController::skipDeviceAuth() { launch(skipDeviceTask()); }

QCoro::Task<> ValidateController::skipDeviceTask() {
    if (gone()) co_return;
    m_deviceError.set({});
    QPointer<ValidateController> self(this);
    auto collect = getParams(verify_name::skipdevice);
    std::optional<Json> body = co_await collect;
    if (!self || gone() || !body) co_return;
    const bool wantsBlobs = static_cast<bool>(m_args.onFinishBlobs);
    auto posting = m_ports.post(m_args.apiPath, std::move(*body));
    const Result reply = co_await posting;
    if (!self || gone()) {
        if (wantsBlobs) d::zeroFill(reply);
        co_return;
    }
    if (reply.isSuccess()) {
        // The server accepted the call without the device step.
        finish(reply, true);
        co_return;
    }
    if (d::isMap(reply.value())) {
        m_fallbackUsed = true;
        SbsvInfo plan;
        try {
            plan = mergeSbsv(*reply.value(), reply.key(), reply.message());
        } catch (const ModelTypeError& e) {
            qWarning() << "step-up: unreadable plan:" << e.what();
            abort(reply);
            co_return;
        }
        rebuildStepsFrom(plan);
        co_return;
    }
    m_deviceError.set(reply.message().isEmpty() ? tr(QStringLiteral("device_auth_skip_failed")) : reply.message());
}

// ---- captcha

void ValidateController::refreshCaptcha() { launch(fetchCaptcha()); }

QCoro::Task<> ValidateController::fetchCaptcha() {
    if (gone()) co_return;
    if (m_captchaReset) m_captchaReset();
    QPointer<ValidateController> self(this);
    const Json request{{"val", m_captchaType.get()}, {"time", nowMs() / 1000}};
    auto fetching = m_ports.generateCaptcha(request);
    const Reply<CaptchaChallenge> reply = co_await fetching;
    if (!self || gone() || !reply.value) co_return;
    m_captchaMeta.set(reply.value->meta);
    m_captchaType.set(reply.value->type);
    m_captchaImages.set(reply.value->images);
}

void ValidateController::sbsvCaptcha(QList<double> points) { launch(captchaTask(std::move(points))); }

QCoro::Task<> ValidateController::captchaTask(QList<double> points) {
    if (gone()) co_return;
    QPointer<ValidateController> self(this);
    auto reading = m_ports.deviceInfo();
    const QString device = co_await reading;
    if (!self || gone()) co_return;
    QStringList numbers;
    for (double p : points) numbers << d::numberText(p);
    Json body{{"stepname", "captcha"}, {"stepvalue", toStd(numbers.join(QLatin1Char(',')))}, {"stepexp", ""},
              {"deviceinfo", toStd(device)}};
    const Json& base = m_args.baseParams;
    if (base.is_object())
        for (auto it = base.begin(); it != base.end(); ++it) body[it.key()] = it.value();
    const int remembered = m_captchaType.get();
    m_captchaType.set(0);  // hides the control while the answer travels
    auto posting = m_ports.post(m_args.apiPath, std::move(body));
    const Result reply = co_await posting;
    if (!self || gone()) co_return;
    if (reply.isSuccess()) {
        // The captcha alone completed the call.
        setStepFinish(verify_name::captcha);
        finish(reply, false);
        co_return;
    }
    if (d::verifyExpired(reply)) {
        auto restart = restartFromFirst(reply);
        co_await restart;
        co_return;
    }
    const QString key = reply.key();
    const bool planReply = d::isMap(reply.value());
    if (!planReply && !key.isEmpty() && !key.startsWith(QLatin1String("verify.")) && m_args.onBusinessError) {
        abort(reply);
        co_return;
    }
    if (planReply) {
        const Json& steps = json_read::at(*reply.value(), "steps");
        const Json& captcha = json_read::at(steps, "captcha");
        if (captcha.is_boolean() && captcha.get<bool>()) {
            SbsvInfo plan;
            try {
                plan = step_up::mergedPlan(m_sbsv, SbsvInfo::fromJson(*reply.value()));
            } catch (const ModelTypeError& e) {
                qWarning() << "step-up: unreadable plan:" << e.what();
                abort(reply);
                co_return;
            }
            m_sbsv = plan;
            applyLock(plan.lockuntil, {});
            stepPassed(verify_name::captcha);
            addValidateStep(plan);
            co_return;
        }
    }
    m_captchaType.set(remembered);
    refreshCaptcha();
}

// ---- authenticator set-up

void ValidateController::refreshOtp() { launch(fetchTotp()); }

QCoro::Task<> ValidateController::fetchTotp() {
    if (gone()) co_return;
    QPointer<ValidateController> self(this);
    auto fetching = m_ports.generateTotp(m_account);
    const Reply<TotpInfo> reply = co_await fetching;
    if (!self || gone() || !reply.value) co_return;
    m_totpInfo.set(*reply.value);
}

void ValidateController::totpFinish() {
    if (gone()) return;
    setStepFinish(verify_name::authenticator);
    tabAnimateTo();
}

}  // namespace zk
