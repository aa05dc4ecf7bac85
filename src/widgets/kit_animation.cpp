#include "widgets/kit_animation.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace zk {

namespace kit_animation_detail {
QEasingCurve curveOf(KitAnimation::Curve curve) {
    if (curve == KitAnimation::Curve::linear) return QEasingCurve(QEasingCurve::Linear);
    // The common "ease out": cubic (0, 0, 0.58, 1).
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}
}  // namespace kit_animation_detail

KitAnimation::KitAnimation(TimeSource time, qint64 durationMs, std::function<void(double)> onValue)
    : m_time(std::move(time)), m_durationMs(std::max<qint64>(durationMs, 1)), m_onValue(std::move(onValue)) {}

KitAnimation::~KitAnimation() = default;

void KitAnimation::setValue(double v) {
    stop();
    emitValue(v);
}

void KitAnimation::stop() {
    m_frames.reset();
    m_repeat = false;
    m_onDone = nullptr;
}

void KitAnimation::animateTo(double target, std::optional<qint64> durationMs, Curve curve,
                             std::function<void()> onDone) {
    stop();
    m_from = m_value;
    m_to = target;
    m_runMs = durationMs ? *durationMs : static_cast<qint64>(std::llround(m_durationMs * std::abs(target - m_value)));
    m_curve = kit_animation_detail::curveOf(curve);
    if (m_runMs <= 0 || m_from == m_to) {
        emitValue(target);
        if (onDone) onDone();
        return;
    }
    m_onDone = std::move(onDone);
    m_startMs = m_time.clock->monotonicMs();
    m_frames = m_time.periodic(kFrameMs, [this] { frame(); });
}

void KitAnimation::repeat() {
    if (m_repeat && m_frames) return;
    stop();
    m_repeat = true;
    m_from = 0;
    m_to = 1;
    m_runMs = m_durationMs;
    m_curve = kit_animation_detail::curveOf(Curve::linear);
    m_startMs = m_time.clock->monotonicMs() - static_cast<qint64>(std::llround(m_value * m_durationMs));
    m_frames = m_time.periodic(kFrameMs, [this] { frame(); });
}

void KitAnimation::frame() {
    const qint64 elapsed = m_time.clock->monotonicMs() - m_startMs;
    if (m_repeat) {
        emitValue(double(elapsed % m_runMs) / double(m_runMs));
        return;
    }
    if (elapsed >= m_runMs) {
        auto done = std::move(m_onDone);
        m_frames.reset();  // safe inside the tick
        emitValue(m_to);
        if (done) done();
        return;
    }
    const double t = m_curve.valueForProgress(double(elapsed) / double(m_runMs));
    emitValue(m_from + (m_to - m_from) * t);
}

void KitAnimation::emitValue(double v) {
    if (v == m_value) return;
    m_value = v;
    if (m_onValue) m_onValue(v);
}

}  // namespace zk
