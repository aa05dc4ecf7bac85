/*
 * Drives a verification plan from its first step to one outcome. A press goes through nextOrSubmit
 * to submitStep, which collects a body with getParams, sends it with postAnswer and reads the
 * reply as success, expiry, further plan or refusal. The step kinds work on the same plan and step
 * list through the host interface. Outcomes go through closeDialog, which sets m_outcomeGiven, so
 * gone() stops coroutines that resume later. After a co_await a coroutine must test its QPointer
 * before it touches a member, since the controller may be deleted meanwhile.
 */
#include "page_parts/account/step_up/validate_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/common/json_read.h"
#include "services/account/step_up/step_up_entry.h"
#include "widgets/avatar_controller.h"

#include <QDebug>

namespace zk {

namespace validate_controller_detail {

// A failure made here, with a key of its own.
Result localFailure(const char* key, const QString& message = {}) {
    return Result::fromMap(Json{{"state", -1}, {"key", key}, {"code", ""}, {"message", toStd(message)}});
}

// Copies of their own: the reply's buffer is zero-filled once they are handed over.
QList<QByteArray> blobsOf(const Result& reply) {
    QList<QByteArray> out;
    for (const ByteSlice& s : reply.blobs()) out << QByteArray(s.data(), s.size());
    return out;
}

}  // namespace validate_controller_detail

namespace d = validate_controller_detail;

ValidateController::ValidateController(ValidateArgs args, StepUpPorts ports, QObject* parent)
    : BaseController(parent), m_args(std::move(args)), m_ports(ports.completed()), m_sbsv(m_args.sbsv) {
    // Makes a kind, keeps a typed raw pointer to it and gives ownership to m_kinds. Growth of the
    // vector moves only the unique_ptrs, so the raw pointers stay valid. The order of the calls
    // below is also the order in which kindOf searches.
    auto add = [this]<typename K>(K*& typed) {
        auto kind = std::make_unique<K>(static_cast<ValidateStepHost&>(*this));
        typed = kind.get();
        m_kinds.push_back(std::move(kind));
    };
    add(m_captcha);
    add(m_device);
    add(m_texts);
    add(m_totp);
    add(m_wallet);
    // The account's avatar for the dialog's lifetime, loaded as it opens.
    m_avatar = std::make_unique<AvatarController>();
    m_avatar->onInit();
}

// Defaulted here because the header only forward-declares AvatarController, and destroying its
// unique_ptr needs the complete type.
ValidateController::~ValidateController() = default;

void ValidateController::onInit() {
    BaseController::onInit();
    // Must come before the steps are built: an authenticator set-up step starts fetching for
    // account() as soon as it is added.
    m_account = json_read::strictText(m_args.baseParams, "account");
    buildInitialSteps();
}

void ValidateController::onClose() {
    if (isClosed()) return;
    for (const auto& k : m_kinds) k->close();
    m_avatar.reset();
    BaseController::onClose();
}

void ValidateController::dismiss() {
    if (isClosed() || m_outcomeGiven) return;
    if (m_postsOut == 0) {
        onClose();
        return;
    }
    // Nothing more is asked or sent; the answer out settles the outcome.
    m_dismissed = true;
}

// A dismissed controller is gone for new work but not yet closed. postAnswer relies on that
// difference to settle the outcome with the answer still out.
bool ValidateController::gone() const { return isClosed() || m_outcomeGiven || m_dismissed; }

void ValidateController::toast(const QString& text, MessageType type) const {
    if (m_ports.toast) m_ports.toast(text, type);
}

qint64 ValidateController::nowMs() const { return m_ports.time.clock->nowMs(); }

QString ValidateController::planSn() const {
    return m_sbsv.sn.isEmpty() ? m_ports.signedInSn() : m_sbsv.sn;
}

ValidateStepKind* ValidateController::kindOf(const QString& name) const {
    for (const auto& k : m_kinds)
        if (k->owns(name)) return k.get();
    return nullptr;
}

// ---- steps

void ValidateController::buildInitialSteps() {
    applyLock(m_sbsv.lockuntil, {});
    // With the captcha flag set, the plan's steps are laid out at once. Without it the captcha
    // stands alone as the only step, and the others wait for a later plan.
    if (m_sbsv.steps.captcha) {
        m_operateLabel.set(zk::tr(QStringLiteral("next")));
        addValidateStep(m_sbsv);
        return;
    }
    m_captcha->refresh();
    QList<ValidateStep> steps = m_steps.get();
    steps << ValidateStep{verify_name::captcha, false};
    m_steps.set(steps);
    m_operateLabel.set(zk::tr(QStringLiteral("refresh")));
    m_stepIndex.set(0);
}

void ValidateController::addValidateStep(const SbsvInfo& plan) {
    planRead(plan);
    QList<ValidateStep> steps = m_steps.get();
    // Steps already listed keep their place and done flag; only new names are appended and
    // announced to their kind. A list holding emailcode, given a plan that orders emailcode and
    // totpcode, gains just totpcode.
    for (const QString& name : step_up::stepOrderOf(plan.steps, m_args.binding, m_args.validType)) {
        if (hasStep(name)) continue;
        steps << ValidateStep{name, false};
        if (ValidateStepKind* kind = kindOf(name)) kind->added(name);
    }
    m_steps.set(steps);
    m_stepIndex.set(0);
    tabAnimateTo();
    syncOperateLabel();
}

void ValidateController::rebuildStepsFrom(const SbsvInfo& plan) {
    QList<ValidateStep> kept;
    for (const auto& s : m_steps.get()) {
        const ValidateStepKind* kind = kindOf(s.name);
        // A step without a kind is dropped here, as is one whose kind does not want it kept;
        // addValidateStep then appends it again if the plan still orders it.
        if (kind && kind->keptOnRebuild(s.name, s.done)) kept << s;
    }
    m_steps.set(kept);
    addValidateStep(plan);
    const auto steps = m_steps.get();
    // addValidateStep moves at most one tab on from the first. With two done steps kept ahead of
    // an open one it stops at index 1 and this loop goes on to 2. If every step is done the index
    // stays.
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
    // Last here means last by position in the list, unlike isFinalStep, which asks whether all
    // other steps are done.
    const QString key = step_up::operateLabelKey(steps[i].done, i == steps.size() - 1, steps[i].name,
                                                 m_device->trusted().get(), m_device->approvalWaiting().get());
    QString text = zk::tr(key);
    if (key == QLatin1String("approval_waiting") || key == QLatin1String("approval_request"))
        text = step_up::withSeconds(text, m_device->approvalSeconds().get());
    m_operateLabel.set(text);
}

void ValidateController::setStepFinish(const QString& name) {
    QList<ValidateStep> steps = m_steps.get();
    // Counted afresh rather than incremented, so marking the same step twice does not raise the
    // finished count twice.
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
    // The last tab has nowhere to go: of three steps, index 1 can move to 2, but 2 stays. The
    // label is synced even without a move, because the done flags may have changed.
    if (i >= 0 && i < steps.size() - 1 && steps[i].done) m_stepIndex.set(i + 1);
    syncOperateLabel();
}

void ValidateController::selectStep(int index) {
    if (index < 0 || index >= m_steps.get().size()) return;
    m_stepIndex.set(index);
    syncOperateLabel();
}

// The named step's own flag is ignored. With captcha done and emailcode and totpcode open, neither
// code step is final; once emailcode is done, totpcode is.
bool ValidateController::isFinalStep(const QString& name) const {
    for (const auto& s : m_steps.get())
        if (s.name != name && !s.done) return false;
    return true;
}

void ValidateController::stepPassed(const QString& name) {
    // Progress clears the count, so only expiries with no passed step between them add up to the
    // limit in restartFromFirst.
    m_restartCount = 0;
    setStepFinish(name);
}

QList<SendChannel> ValidateController::channelsFor(const QString& stepName) const {
    const bool email = stepName == verify_name::emailcode;
    const bool totpInPlan = !email && hasStep(verify_name::totpcode);
    return step_up::channelsFor(email ? step_up::emailChannels() : step_up::smsChannels(), m_args.binding,
                                m_sbsv.devicechannel, m_device->fallbackUsed(), !m_ports.signedInSn().isEmpty(),
                                stepName, m_args.validType, totpInPlan);
}

// ---- plans, summaries and locks

SbsvInfo ValidateController::mergePlan(const Json& map, const QString& key, const QString& message) {
    // fromJson can throw ModelTypeError. That happens before m_sbsv is assigned, so an unreadable
    // plan leaves the current one and its lock untouched.
    const SbsvInfo merged = step_up::mergedPlan(m_sbsv, SbsvInfo::fromJson(map));
    m_sbsv = merged;
    applyLock(merged.lockuntil, key, message);
    planRead(merged);
    return merged;
}

void ValidateController::planRead(const SbsvInfo& plan) {
    for (const auto& k : m_kinds) k->planRead(plan);
}

void ValidateController::applyLock(qint64 until, const QString& key, const QString& message) {
    m_lock = step_up::StepUpLock::applied(until, key, message);
    m_lockUntil.set(m_lock.until);
    m_lockMessage.set(m_lock.message);
}

bool ValidateController::lockNoticeFor(const QString& name) const { return m_lock.noticeFor(name, nowMs()); }
bool ValidateController::lockedFor(const QString& name) const { return m_lock.lockedFor(name, nowMs()); }
QString ValidateController::lockUntilText() const { return validateLockTime(m_lockUntil.get()); }

// True means the step must not be answered. The step's kind gets the first chance to show the
// text, and a toast stands in when there is no kind or it declines.
bool ValidateController::rejectTx(const QString& name) {
    if (!txRejected()) return false;
    const QString text = zk::tr(QStringLiteral("approval_tx_invalid"));
    ValidateStepKind* kind = kindOf(name);
    if (!kind || !kind->showTxRejected(text)) toast(text);
    return true;
}

// ---- collecting and posting

QCoro::Task<std::optional<Json>> ValidateController::getParams(QString name) {
    // Asked again although submitStep has asked: the plan may change while finalParams is awaited,
    // and getParams can also be called by itself.
    if (rejectTx(name)) co_return std::nullopt;
    QPointer<ValidateController> self(this);
    // The login password is hashed whichever step is answered, so a typed password goes into the
    // body of a code step too. A blank field gives an empty hash.
    const QString pwd = m_texts->passwordText().get().trimmed();
    QString passwordHash;
    if (!pwd.isEmpty()) {
        auto hash = m_ports.hashPassword(pwd, m_sbsv.pwdnonce);
        passwordHash = co_await hash;
        if (!self || gone()) co_return std::nullopt;
    }
    QString value;
    if (ValidateStepKind* kind = kindOf(name)) {
        auto answering = kind->value(name, passwordHash);
        const std::optional<QString> answered = co_await answering;
        if (!self || gone() || !answered) co_return std::nullopt;
        value = *answered;
    }
    Json body = step_up::stepPostBody(passwordHash, name, value, m_args.baseParams);
    co_return body;
}

QCoro::Task<> ValidateController::submitStep(QString name) {
    QPointer<ValidateController> self(this);
    if (gone() || rejectTx(name)) co_return;
    // The caller is asked once, just before the final step's answer. The value is kept, so a retry
    // after a wrong code does not ask again; only a restart clears it.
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
    // The caller's entries win over entries of the same name: a body {a: 1} with extras {a: 2, b:
    // 3} is posted as {a: 2, b: 3}.
    if (m_finalParamsValue && m_finalParamsValue->is_object())
        for (auto it = m_finalParamsValue->begin(); it != m_finalParamsValue->end(); ++it) (*body)[it.key()] = it.value();
    // Worked out after the awaits, since the steps may have changed during them. It also tells
    // postAnswer whether a lost reply could mean that the call was carried out.
    const bool last = isFinalStep(name);
    if (m_args.onBeforeSubmit && last) m_args.onBeforeSubmit();

    auto posting = postAnswer(std::move(*body), last, true);
    const std::optional<Result> answered = co_await posting;
    if (!self || !answered) co_return;
    const Result& reply = *answered;
    if (reply.isSuccess()) {
        setStepFinish(name);
        finish(reply, true);
        co_return;
    }
    if (validate_reply::verifyExpired(reply)) {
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
    const bool planReply = validate_reply::isMap(reply.value());
    // Keys starting with "verify." stay in the dialog so the user can try again, unless the caller
    // lists them in businessKeys. Another key, such as "account.frozen", ends the dialog and goes
    // to the caller.
    if (m_args.onBusinessError && !planReply && !key.isEmpty() &&
        (!key.startsWith(QLatin1String("verify.")) || m_args.businessKeys.contains(key))) {
        abort(reply);
        co_return;
    }
    ValidateStepKind* kind = kindOf(name);
    if (planReply) {
        SbsvInfo plan;
        try {
            plan = mergePlan(*reply.value(), key, reply.message());
        } catch (const ModelTypeError& e) {
            // A plan this client cannot read cannot be answered either.
            qWarning() << "step-up: unreadable plan:" << e.what();
            abort(reply);
            co_return;
        }
        // A reply with a plan can mean either acceptance or refusal; the step's done flag in the
        // merged plan decides which.
        if (plan.steps.done(name)) {
            stepPassed(name);
            if (kind) {
                auto moving = kind->passed(name, plan);
                // True means the kind has taken over what follows, so the tab is not moved here
                // and no member is touched.
                if (co_await moving) co_return;
                if (!self || gone()) co_return;
            }
            tabAnimateTo();
            co_return;
        }
    } else if (step_up::isLockKey(key) && !reply.message().isEmpty()) {
        applyLock(0, key, reply.message());
    }
    if (kind) kind->refused(name, reply, planReply);
    tabAnimateTo();
}

void ValidateController::nextOrSubmit() {
    const QString name = shownStepName();
    // One answer out at a time: a second press waits for the first one's reply.
    if (name.isEmpty() || gone() || lockedFor(name) || m_restarting.get() || m_posting.get()) return;
    // A non-empty shown name proves that the index lies within the list, so it can be used
    // directly.
    const bool done = m_steps.get()[m_stepIndex.get()].done;
    ValidateStepKind* kind = kindOf(name);
    // The kind is asked twice: before the form check, for presses that need no valid input, and
    // after it, for steps that finish without a post.
    if (kind && kind->pressUnchecked(name, done)) return;
    if (!validateForm()) return;
    if (kind && kind->pressChecked(name)) return;
    launch(submitStep(name));
}

QCoro::Task<> ValidateController::restartFromFirst(Result result) {
    if (gone() || m_restarting.get()) co_return;
    // The first expiry makes the count 1 and posts a restart. If that reply has expired too, the
    // nested call makes it 2 and ends with the error instead of looping.
    if (++m_restartCount >= 2) {
        abort(result);
        co_return;
    }
    m_restarting.set(true);
    resetForRestart();
    if (m_args.onRestart) m_args.onRestart();
    QPointer<ValidateController> self(this);
    std::optional<Result> answered;
    try {
        // The restart post may be the one the server carries the call out on.
        auto posting = postAnswer(step_up::restartBody(m_args.baseParams), true, true);
        answered = co_await posting;
    } catch (...) {
        // Left set, the flag would make nextOrSubmit and later restarts return at once.
        if (self && !self->gone()) self->m_restarting.set(false);
        throw;
    }
    if (!self) co_return;
    // Must be cleared before the reply is read, because the nested restart below returns at once
    // while the flag is set.
    if (!gone()) m_restarting.set(false);
    if (!answered) co_return;
    const Result& reply = *answered;
    if (reply.isSuccess()) {
        finish(reply, true);
    } else if (validate_reply::verifyExpired(reply)) {
        auto again = restartFromFirst(reply);
        co_await again;
    } else if (validate_reply::isMap(reply.value())) {
        try {
            // Replaces the plan instead of merging it, so nothing from the expired verification
            // carries over into the new steps.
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

// The steps must be emptied because buildInitialSteps appends to the list. m_restartCount is left
// alone on purpose: clearing it here would lift the limit on restarts.
void ValidateController::resetForRestart() {
    for (const auto& k : m_kinds) k->reset();
    m_finalParamsValue.reset();
    applyLock(0, {});
    m_steps.set({});
    m_finished.set(0);
    m_stepIndex.set(0);
}

// ---- posting answers

QCoro::Task<std::optional<Result>> ValidateController::postAnswer(Json body, bool mayComplete, bool withBlobs) {
    QPointer<ValidateController> self(this);
    const bool wantsBlobs = static_cast<bool>(m_args.onFinishBlobs);
    // Held here too: the controller may go once its dialog hears the answer is back.
    const std::shared_ptr<FlightSignal> back = m_answerBack;
    // A count, not a flag, because posts can overlap: with two out, the first reply brings it to 1
    // and posting stays true until the second brings it to 0. dismiss reads it to choose between
    // closing and waiting.
    ++m_postsOut;
    m_posting.set(true);
    Result reply;
    try {
        auto posting = m_ports.post(m_args.apiPath, std::move(body));
        reply = co_await posting;
    } catch (...) {
        if (self) {
            self->m_posting.set(--self->m_postsOut > 0);
            if (self->m_dismissed && !self->isClosed() && !self->m_outcomeGiven) {
                // What the server did is not known: the caller hears so.
                self->unknown(Result());
                Q_EMIT back->done();
            }
        }
        throw;
    }
    if (!self) {
        // Nobody is left to take the blobs, so they are wiped before the reply is dropped.
        if (wantsBlobs) validate_reply::zeroFill(reply);
        co_return std::nullopt;
    }
    m_posting.set(--m_postsOut > 0);
    // Another path has already ended the dialog, so this late answer must not give a second
    // outcome.
    if (isClosed() || m_outcomeGiven) {
        if (wantsBlobs) validate_reply::zeroFill(reply);
        co_return std::nullopt;
    }
    if (m_dismissed) {
        // The outcome is settled here and the controller closes: answers still
        // out are dropped. Last: whoever waits may delete this controller.
        settleDismissed(reply, mayComplete, withBlobs);
        Q_EMIT back->done();
        co_return std::nullopt;
    }
    if (mayComplete && outcomeNotKnown(reply)) {
        unknown(reply);
        co_return std::nullopt;
    }
    // The transport leaves a lost answer to the dialog (postStep): a step that
    // completes nothing says the transport's own words.
    if (outcomeNotKnown(reply) && !reply.message().isEmpty()) toast(reply.message());
    co_return reply;
}

void ValidateController::settleDismissed(const Result& reply, bool mayComplete, bool withBlobs) {
    // The same rules as with the dialog up, save that nobody is left to answer
    // a further step: a refusal that would keep the dialog open ends it.
    if (reply.isSuccess()) {
        finish(reply, withBlobs);
        return;
    }
    if (m_args.onFinishBlobs) validate_reply::zeroFill(reply);
    if (mayComplete && outcomeNotKnown(reply)) {
        unknown(reply);
        return;
    }
    const QString key = reply.key();
    if (m_args.onBusinessError && !validate_reply::isMap(reply.value()) && !validate_reply::verifyExpired(reply) &&
        !key.isEmpty() && (!key.startsWith(QLatin1String("verify.")) || m_args.businessKeys.contains(key))) {
        abort(reply);
        return;
    }
    // A further plan, a wrong answer or an expired verification: nothing was done.
    closeDialog();
}

// ---- outcomes

void ValidateController::closeDialog() {
    // Set before onClose and the hook, so anything they trigger already sees gone(). The hook is
    // copied first because the controller, and m_args with it, may be deleted inside it; callers
    // must not touch members afterwards.
    m_outcomeGiven = true;
    const auto hook = m_args.closeDialog;
    if (!isClosed()) onClose();
    if (hook) hook();  // may delete this
}

void ValidateController::finish(const Result& reply, bool withBlobs) {
    // The callbacks are copied and afterTrip is run first, since both need members that may not
    // exist once closeDialog returns. From there on only locals and the reply are used.
    const auto onFinish = m_args.onFinish;
    const auto onBlobs = m_args.onFinishBlobs;
    afterTrip();
    closeDialog();
    if (withBlobs && onBlobs) onBlobs(d::blobsOf(reply));
    if (withBlobs) validate_reply::zeroFill(reply);
    if (onFinish) onFinish(validate_reply::isMap(reply.value()) ? *reply.value() : Json::object());
}

void ValidateController::unknown(const Result& reply) {
    const auto onUnknown = m_args.onUnknown;
    const auto onError = m_args.onBusinessError;
    const auto say = m_ports.toast;
    if (m_args.onFinishBlobs) validate_reply::zeroFill(reply);
    closeDialog();
    // Only one listener hears of it: onUnknown if given, else the business error callback, else a
    // toast. The toast port is copied above for the same reason as the callbacks.
    if (onUnknown) {
        onUnknown(reply);
    } else if (onError) {
        onError(notKnownOutcome(reply));
    } else if (say) {
        say(notKnownOutcome(reply).message(), MessageType::warn);
    }
}

void ValidateController::abort(const Result& result) {
    const auto onError = m_args.onBusinessError;
    closeDialog();
    if (onError) onError(result);
}

void ValidateController::afterTrip() {
    // Runs only when the device step's fallback was used and the port is provided. The task is
    // detached, so the outcome does not wait for it.
    if (!m_device->fallbackUsed() || !m_ports.fallbackTrust) return;
    runDetached(m_ports.fallbackTrust(), QStringLiteral("step-up trust after fallback"));
}

}  // namespace zk
