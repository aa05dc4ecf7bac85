#include "core/clock.h"
#include "core/registered_time.h"

#include "core/registry.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>

namespace zk {

namespace clock_detail {

class SystemClock : public Clock {
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 nowUs() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    qint64 monotonicMs() const override {
        // QElapsedTimer's reference is the monotonic clock's zero.
        QElapsedTimer t;
        t.start();
        return t.msecsSinceReference();
    }
};

class QtPeriodic : public PeriodicTimer {
public:
    QtPeriodic(qint64 intervalMs, std::function<void()> onTick) : m_timer(new QTimer) {
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(onTick));
        m_timer->start(static_cast<int>(std::clamp<qint64>(intervalMs, 1, INT_MAX)));
    }
    ~QtPeriodic() override {
        // Possibly destroyed from inside its own tick: stop now, delete later.
        if (!m_timer) return;
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QPointer<QTimer> m_timer;
};

// The clock of whatever time source is registered when it is read.
class RegisteredClock : public Clock {
public:
    qint64 nowMs() const override { return Clock::registered().nowMs(); }
    qint64 nowUs() const override { return Clock::registered().nowUs(); }
    qint64 monotonicMs() const override { return Clock::registered().monotonicMs(); }
};

}  // namespace clock_detail

const Clock& Clock::system() {
    static const clock_detail::SystemClock clock;
    return clock;
}

namespace clock_detail {
// The time source the composition root (or a test) registered, if any.
const TimeSource* registeredSource() { return tryFind<TimeSource>(); }
}  // namespace clock_detail

const Clock& Clock::registered() {
    const TimeSource* time = clock_detail::registeredSource();
    return time && time->clock ? *time->clock : system();
}

std::unique_ptr<PeriodicTimer> startPeriodic(qint64 intervalMs, std::function<void()> onTick) {
    return std::make_unique<clock_detail::QtPeriodic>(intervalMs, std::move(onTick));
}

TimeSource registeredTime() {
    static const clock_detail::RegisteredClock clock;
    TimeSource out;
    out.clock = &clock;
    out.oneShot = [](qint64 delayMs, std::function<void()> onFire) -> std::unique_ptr<OneShotTimer> {
        const TimeSource* time = clock_detail::registeredSource();
        if (time && time->oneShot) return time->oneShot(delayMs, std::move(onFire));
        return startOneShot(delayMs, std::move(onFire));
    };
    out.periodic = [](qint64 intervalMs, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
        const TimeSource* time = clock_detail::registeredSource();
        if (time && time->periodic) return time->periodic(intervalMs, std::move(onTick));
        return startPeriodic(intervalMs, std::move(onTick));
    };
    return out;
}

}  // namespace zk
