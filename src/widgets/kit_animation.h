// A value animated between 0 and 1 (or any two numbers) by frames of a
// TimeSource's periodic timer and its steady clock, so tests move it with
// manual time. The owner redraws in onValue.
#pragma once

#include "core/clock.h"

#include <QEasingCurve>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class KitAnimation {
public:
    static constexpr qint64 kFrameMs = 16;

    enum class Curve { linear, easeOut };

    // durationMs is the time of a whole 0 to 1 run; shorter distances take
    // a share of it.
    KitAnimation(TimeSource time, qint64 durationMs, std::function<void(double)> onValue = {});
    ~KitAnimation();
    KitAnimation(const KitAnimation&) = delete;
    KitAnimation& operator=(const KitAnimation&) = delete;

    double value() const { return m_value; }
    bool isRunning() const { return static_cast<bool>(m_frames); }
    bool isRepeating() const { return m_repeat; }

    // Stops and jumps to v (reported when it changes).
    void setValue(double v);
    // Runs to target over durationMs, or over the share of the whole duration
    // that the distance is; onDone runs when it arrives (not when stopped).
    void animateTo(double target, std::optional<qint64> durationMs = std::nullopt, Curve curve = Curve::linear,
                   std::function<void()> onDone = {});
    // From 0 to 1 over the whole duration, then again, until stopped.
    void repeat();
    // Stays where it is.
    void stop();
    // Stops and goes back to 0.
    void reset() { setValue(0); }

private:
    void frame();
    void emitValue(double v);

    TimeSource m_time;
    qint64 m_durationMs;
    std::function<void(double)> m_onValue;
    double m_value = 0;
    double m_from = 0;
    double m_to = 0;
    qint64 m_startMs = 0;
    qint64 m_runMs = 0;
    bool m_repeat = false;
    QEasingCurve m_curve;
    std::function<void()> m_onDone;
    std::unique_ptr<PeriodicTimer> m_frames;
};

}  // namespace zk
