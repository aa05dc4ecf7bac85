// The one clock of the app and its timer factories. Services and controllers
// take a TimeSource (or one of its parts) when built; tests pass a manual one
// (tests/support/manual_time.h) and move time and fire timers by hand.
#pragma once

#include "core/one_shot_timer.h"

#include <QDateTime>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace zk {

class Clock {
public:
    virtual ~Clock() = default;
    // Wall time, milliseconds since the epoch (UTC).
    virtual qint64 nowMs() const = 0;
    // Steady time for durations and deadlines; never goes back.
    virtual qint64 monotonicMs() const = 0;
    // Wall time in microseconds, for stamps that order events within a
    // millisecond; clocks without the resolution give nowMs() * 1000.
    virtual qint64 nowUs() const { return nowMs() * 1000; }

    qint64 nowSec() const { return nowMs() / 1000; }
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // The real clock (stateless).
    static const Clock& system();
    // The clock of the registered TimeSource (the composition root puts one in
    // first), else the real clock: for process-wide helpers nobody builds.
    static const Clock& registered();
};

// A repeating callback; destroying the handle stops it (also from inside its own tick).
class PeriodicTimer {
public:
    virtual ~PeriodicTimer() = default;
};

using PeriodicTimerFactory =
    std::function<std::unique_ptr<PeriodicTimer>(qint64 intervalMs, std::function<void()> onTick)>;

// A QTimer-backed handle.
std::unique_ptr<PeriodicTimer> startPeriodic(qint64 intervalMs, std::function<void()> onTick);

// What a time-driven object is built with.
struct TimeSource {
    const Clock* clock = &Clock::system();
    OneShotTimerFactory oneShot = [](qint64 delayMs, std::function<void()> onFire) {
        return startOneShot(delayMs, std::move(onFire));
    };
    PeriodicTimerFactory periodic = startPeriodic;

    static TimeSource system() { return {}; }
};

}  // namespace zk
