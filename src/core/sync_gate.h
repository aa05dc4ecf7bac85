// One run of a job at a time, with the request that came while it ran
// remembered as one rerun, and unforced runs spaced by a minimum interval:
// a request that comes too early is deferred to the end of the interval (when
// the gate has a deferred action) or dropped. UI thread only.
//
// Callers: when tryStart grants, do the work; in every case (also when the
// work fails) call finish, and when it answers true run again, forced.
#pragma once

#include "core/clock.h"

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class SyncGate {
public:
    // minIntervalMs: the shortest time from the end of one run to the start of
    // an unforced next one. onDeferred: run when a deferred request comes due;
    // without it a too-early request is dropped.
    SyncGate(qint64 minIntervalMs, TimeSource time, std::function<void()> onDeferred = {});
    ~SyncGate();
    SyncGate(const SyncGate&) = delete;
    SyncGate& operator=(const SyncGate&) = delete;

    // True when the caller may run now (the gate is then running).
    bool tryStart(bool force = false);
    // Marks the run finished; true when another run was asked for meanwhile.
    bool finish();
    // Forgets a pending deferral and rerun request; a run in progress goes on.
    void reset();

    bool running() const { return m_running; }
    bool deferralPending() const { return static_cast<bool>(m_timer); }

private:
    void defer(qint64 delayMs);

    qint64 m_minInterval;
    TimeSource m_time;
    std::function<void()> m_onDeferred;
    bool m_running = false;
    bool m_again = false;
    std::optional<qint64> m_lastFinished;  // monotonic ms
    std::unique_ptr<OneShotTimer> m_timer;
};

}  // namespace zk
