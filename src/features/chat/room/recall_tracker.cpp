/*
 * Keeps a set of ids and a single-shot timer for each: start adds both, and settle, clear or the
 * timer's end takes them away, so only a wait that nobody settled reaches the expired callback.
 */
#include "features/chat/room/recall_tracker.h"

namespace zk {

bool RecallTracker::start(const QString& id) {
    if (id.isEmpty() || isRecalling(id)) return false;
    m_recalling.update([&](QSet<QString>& ids) { ids.insert(id); });
    m_timers.insert(id, m_time.oneShot(kWaitMs, [this, id] {
        // Taken out first: the timer may be destroyed from its own callback.
        const std::shared_ptr<OneShotTimer> self = m_timers.take(id);
        // Settled meanwhile: nothing has expired.
        if (!isRecalling(id)) return;
        m_recalling.update([&](QSet<QString>& ids) { ids.remove(id); });
        if (m_expired) m_expired(id);
    }));
    return true;
}

void RecallTracker::settle(const QString& id) {
    m_timers.remove(id);
    if (isRecalling(id)) m_recalling.update([&](QSet<QString>& ids) { ids.remove(id); });
}

void RecallTracker::clear() {
    m_timers.clear();
    if (!m_recalling.get().isEmpty()) m_recalling.set({});
}

}  // namespace zk
