#include "core/sync_gate.h"

namespace zk {

SyncGate::SyncGate(qint64 minIntervalMs, TimeSource time, std::function<void()> onDeferred)
    : m_minInterval(minIntervalMs), m_time(std::move(time)), m_onDeferred(std::move(onDeferred)) {}

SyncGate::~SyncGate() = default;

bool SyncGate::tryStart(bool force) {
    if (m_running) {
        m_again = true;
        return false;
    }
    // Steady time: a user moving the wall clock neither blocks nor rushes a run.
    if (!force && m_lastFinished) {
        const qint64 since = m_time.clock->monotonicMs() - *m_lastFinished;
        if (since < m_minInterval) {
            defer(m_minInterval - since);
            return false;
        }
    }
    m_timer.reset();
    m_running = true;
    return true;
}

bool SyncGate::finish() {
    m_running = false;
    m_lastFinished = m_time.clock->monotonicMs();
    const bool again = m_again;
    m_again = false;
    return again;
}

void SyncGate::reset() {
    m_timer.reset();
    m_again = false;
}

void SyncGate::defer(qint64 delayMs) {
    if (!m_onDeferred || m_timer) return;
    m_timer = m_time.oneShot(delayMs, [this] {
        // The handle is dropped after the callback, which may start a new deferral.
        auto fired = std::move(m_timer);
        m_onDeferred();
        (void)fired;
    });
}

}  // namespace zk
