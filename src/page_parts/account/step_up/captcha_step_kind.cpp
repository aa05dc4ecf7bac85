/*
 * Fetches captcha challenges, posts the user's answer and acts on the reply. A challenge is
 * published through the observed type, images and meta, and type 0 hides the control while an
 * answer is under way. A reply can finish the call, restart the steps, abort, or merge a new plan;
 * in the remaining cases a new challenge is fetched. Each coroutine checks after a wait that the
 * dialog still exists before it touches any member.
 */
#include "page_parts/account/step_up/captcha_step_kind.h"

#include "models/common/json_read.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "widgets/avatar_controller.h"

#include <QDebug>

namespace zk {

namespace captcha_step_kind_detail {

// 17 significant digits are enough for a double to be read back as exactly the same value.
QString numberText(double v) { return QString::number(v, 'g', 17); }

}  // namespace captcha_step_kind_detail

QStringList CaptchaStepKind::names() const { return {verify_name::captcha}; }

bool CaptchaStepKind::keptOnRebuild(const QString&, bool) const { return true; }

// A finished captcha moves the dialog on; an open one gets a new challenge instead of a submit,
// since answers post through answer().
bool CaptchaStepKind::pressUnchecked(const QString&, bool done) {
    if (done) {
        dialog().tabAnimateTo();
    } else {
        refresh();
    }
    return true;
}

void CaptchaStepKind::refresh() {
    dialog().launch(fetch());
}

QCoro::Task<> CaptchaStepKind::fetch() {
    if (host().gone()) co_return;
    if (m_reset) m_reset();
    const QPointer<ValidateController> self(&dialog());
    // Sends the type last shown, 0 at first, and the time in whole seconds: 1999 ms becomes 1.
    const Json request{{"val", m_type.get()}, {"time", host().ports().time.clock->nowMs() / 1000}};
    auto fetching = host().ports().generateCaptcha(request);
    const Reply<CaptchaChallenge> reply = co_await fetching;
    // self is tested first because host() may be used only while the dialog lives. A reply without
    // a value leaves the previous challenge in place.
    if (!self || host().gone() || !reply.value) co_return;
    m_meta.set(reply.value->meta);
    m_type.set(reply.value->type);
    m_images.set(reply.value->images);
}

void CaptchaStepKind::answer(QList<double> points) {
    dialog().launch(answerTask(std::move(points)));
}

QCoro::Task<> CaptchaStepKind::answerTask(QList<double> points) {
    if (host().gone()) co_return;
    const QPointer<ValidateController> self(&dialog());
    auto reading = host().ports().deviceInfo();
    const QString device = co_await reading;
    if (!self || host().gone()) co_return;
    QStringList numbers;
    for (double p : points) numbers << captcha_step_kind_detail::numberText(p);
    Json body{{"stepname", "captcha"}, {"stepvalue", toStd(numbers.join(QLatin1Char(',')))}, {"stepexp", ""},
              {"deviceinfo", toStd(device)}};
    const Json& base = dialog().args().baseParams;
    // Base parameters are written last, so one with the same name replaces the entry set above.
    if (base.is_object())
        for (auto it = base.begin(); it != base.end(); ++it) body[it.key()] = it.value();
    const int remembered = m_type.get();
    m_type.set(0);  // hides the control while the answer travels
    auto posting = host().postAnswer(std::move(body), host().isFinalStep(verify_name::captcha), false);
    const std::optional<Result> answered = co_await posting;
    if (!self || !answered) co_return;
    const Result& reply = *answered;
    if (reply.isSuccess()) {
        // The captcha alone completed the call.
        host().setStepFinish(verify_name::captcha);
        host().finish(reply, false);
        co_return;
    }
    if (validate_reply::verifyExpired(reply)) {
        auto restart = dialog().restartFromFirst(reply);
        co_await restart;
        co_return;
    }
    const QString key = reply.key();
    const bool planReply = validate_reply::isMap(reply.value());
    // An error key outside "verify." ends the dialog only if the caller takes business errors;
    // otherwise it leads to a new challenge like a wrong answer.
    if (!planReply && !key.isEmpty() && !key.startsWith(QLatin1String("verify.")) && dialog().args().onBusinessError) {
        host().abort(reply);
        co_return;
    }
    if (planReply) {
        const Json& steps = json_read::at(*reply.value(), "steps");
        const Json& captcha = json_read::at(steps, "captcha");
        if (captcha.is_boolean() && captcha.get<bool>()) {
            SbsvInfo merged;
            try {
                // Merging happens before any state changes, so an unreadable plan aborts with the
                // old plan still in place.
                merged = step_up::mergedPlan(dialog().sbsv(), SbsvInfo::fromJson(*reply.value()));
            } catch (const ModelTypeError& e) {
                qWarning() << "step-up: unreadable plan:" << e.what();
                host().abort(reply);
                co_return;
            }
            host().replacePlan(merged);
            host().applyLock(merged.lockuntil, {});
            host().stepPassed(verify_name::captcha);
            host().addValidateStep(merged);
            // The plan's further steps name the account: its avatar is shown beside them.
            if (AvatarController* avatar = dialog().avatar()) avatar->onDownloadAvatar();
            co_return;
        }
    }
    // fetch() sends the current type, so it is restored first: after a failed answer to type 2 the
    // request carries 2, not the 0 set while posting.
    m_type.set(remembered);
    refresh();
}

}  // namespace zk
