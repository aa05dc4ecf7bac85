// The captcha challenge reply as the transport hands it over (the value, the
// pictures in the raw data), and the slide captcha's numbers over its meta
// map: the piece, the grab area and the answer stay finite and inside the track.
#include "core/json.h"
#include "core/result.h"
#include "core/rx.h"
#include "fuzz_util.h"
#include "models/account/step_up/step_up_records.h"
#include "widgets/captcha_controllers.h"

#include <QObject>

#include <cmath>

namespace zk::captcha_reply_fuzz {

class ReplayedStep : public CaptchaStep {
public:
    explicit ReplayedStep(const CaptchaChallenge& c) : m_images(c.images), m_meta(c.meta) {}
    const Rx<QList<QByteArray>>& images() const override { return m_images; }
    const Rx<Json>& meta() const override { return m_meta; }
    void addResetHook(QObject*, std::function<void()>) override {}
    void sbsvCaptcha(QList<double> answer) override { answers << answer; }

    QList<QList<double>> answers;

private:
    Rx<QList<QByteArray>> m_images;
    Rx<Json> m_meta;
};

bool finiteIn(double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; }

void slide(ReplayedStep& step, double viewWidth) {
    SlideController s(step);
    s.setViewWidth(viewWidth);
    const double width = s.widthInUse();
    ZK_FUZZ_CHECK(finiteIn(s.imageWidth(), 0, HUGE_VAL) && s.imageWidth() > 0);
    ZK_FUZZ_CHECK(finiteIn(s.scale(), 0, HUGE_VAL) && s.scale() > 0);
    ZK_FUZZ_CHECK(finiteIn(s.blockWidth(), 0, HUGE_VAL));
    ZK_FUZZ_CHECK(finiteIn(s.hitWidth(), SlideController::kMinHit, HUGE_VAL));
    ZK_FUZZ_CHECK(finiteIn(s.maxLeft(), 0, width));
    for (const double dx : {125.0, 1e9, -1e9, width}) {
        s.onHorizontalDragUpdate(dx);
        ZK_FUZZ_CHECK(finiteIn(s.left().get(), 0, s.maxLeft()));
        ZK_FUZZ_CHECK(finiteIn(s.hitLeft(), 0, std::max(width - s.hitWidth(), 0.0)));
    }
    const qsizetype before = step.answers.size();
    s.onHorizontalDragEnd();
    ZK_FUZZ_CHECK(step.answers.size() == before + 1 && step.answers.last().size() == 1);
    // Server pixels: beyond a double only for a picture wider than any (then sent as 0.0).
    ZK_FUZZ_CHECK(!std::isnan(step.answers.last().first()) && step.answers.last().first() >= 0);
    ZK_FUZZ_CHECK(!captchaAnswerText(step.answers.last()).isEmpty());
}

}  // namespace zk::captcha_reply_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::captcha_reply_fuzz;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    std::optional<CaptchaChallenge> challenge;
    try {
        const DataPacket packet = DataPacket::fromMap(*json);
        challenge = captchaChallengeOf(Result::fromMapWithRawData(*json, packet.rawdata));
    } catch (const ReplyDecodeError&) {
        return 0;
    }
    if (!challenge) return 0;
    ZK_FUZZ_CHECK(challenge->type >= 0 && challenge->type <= 2);
    ZK_FUZZ_CHECK(challenge->meta.is_object());
    ReplayedStep step(*challenge);
    for (const double viewWidth : {0.0, 240.0, 300.0, 1.0}) slide(step, viewWidth);
    return 0;
}
