#include "page_parts/account/step_up/captcha_step_kind.h"

#include "models/common/json_read.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "widgets/avatar_controller.h"

#include <QDebug>

namespace zk {

namespace captcha_step_kind_detail {

QString numberText(double v) { return QString::number(v, 'g', 17); }

}  // namespace captcha_step_kind_detail

QStringList CaptchaStepKind::names() const { return {verify_name::captcha}; }

bool CaptchaStepKind::keptOnRebuild(const QString&, bool) const { return true; }

bool CaptchaStepKind::pressUnchecked(const QString&, bool done) {
    if (done) {
        tabAnimateTo();
    } else {
        refresh();
    }
    return true;
}

void CaptchaStepKind::refresh() { launch(fetch()); }

QCoro::Task<> CaptchaStepKind::fetch() {
    if (gone()) co_return;
    if (m_reset) m_reset();
    const QPointer<ValidateController> self = guard();
    const Json request{{"val", m_type.get()}, {"time", nowMs() / 1000}};
    auto fetching = ports().generateCaptcha(request);
    const Reply<CaptchaChallenge> reply = co_await fetching;
    if (!self || gone() || !reply.value) co_return;
    m_meta.set(reply.value->meta);
    m_type.set(reply.value->type);
    m_images.set(reply.value->images);
}

void CaptchaStepKind::answer(QList<double> points) { launch(answerTask(std::move(points))); }

QCoro::Task<> CaptchaStepKind::answerTask(QList<double> points) {
    if (gone()) co_return;
    const QPointer<ValidateController> self = guard();
    auto reading = ports().deviceInfo();
    const QString device = co_await reading;
    if (!self || gone()) co_return;
    QStringList numbers;
    for (double p : points) numbers << captcha_step_kind_detail::numberText(p);
    Json body{{"stepname", "captcha"}, {"stepvalue", toStd(numbers.join(QLatin1Char(',')))}, {"stepexp", ""},
              {"deviceinfo", toStd(device)}};
    const Json& base = args().baseParams;
    if (base.is_object())
        for (auto it = base.begin(); it != base.end(); ++it) body[it.key()] = it.value();
    const int remembered = m_type.get();
    m_type.set(0);  // hides the control while the answer travels
    auto posting = postAnswer(std::move(body), isFinalStep(verify_name::captcha), false);
    const std::optional<Result> answered = co_await posting;
    if (!self || !answered) co_return;
    const Result& reply = *answered;
    if (reply.isSuccess()) {
        // The captcha alone completed the call.
        setStepFinish(verify_name::captcha);
        finish(reply, false);
        co_return;
    }
    if (validate_reply::verifyExpired(reply)) {
        auto restart = restartFromFirst(reply);
        co_await restart;
        co_return;
    }
    const QString key = reply.key();
    const bool planReply = validate_reply::isMap(reply.value());
    if (!planReply && !key.isEmpty() && !key.startsWith(QLatin1String("verify.")) && args().onBusinessError) {
        abort(reply);
        co_return;
    }
    if (planReply) {
        const Json& steps = json_read::at(*reply.value(), "steps");
        const Json& captcha = json_read::at(steps, "captcha");
        if (captcha.is_boolean() && captcha.get<bool>()) {
            SbsvInfo merged;
            try {
                merged = step_up::mergedPlan(plan(), SbsvInfo::fromJson(*reply.value()));
            } catch (const ModelTypeError& e) {
                qWarning() << "step-up: unreadable plan:" << e.what();
                abort(reply);
                co_return;
            }
            replacePlan(merged);
            applyLock(merged.lockuntil, {});
            stepPassed(verify_name::captcha);
            addValidateStep(merged);
            // The plan's further steps name the account: its avatar is shown beside them.
            if (AvatarController* avatar = controller().avatar()) avatar->onDownloadAvatar();
            co_return;
        }
    }
    m_type.set(remembered);
    refresh();
}

}  // namespace zk
