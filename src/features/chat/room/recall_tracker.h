// The recalls the room asked for and waits to see: the server confirms a
// recall by pushing it back, so a message shows "recalling" until that push
// (or the stored copy turning recalled) arrives, or until the wait ends.
#pragma once

#include "core/clock.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace zk {

class RecallTracker {
public:
    static constexpr qint64 kWaitMs = 15000;

    // expired: the wait for id ended without its recall.
    RecallTracker(TimeSource time, std::function<void(const QString& id)> expired)
        : m_time(std::move(time)), m_expired(std::move(expired)) {}

    const Rx<QSet<QString>>& recalling() const { return m_recalling; }
    bool isRecalling(const QString& id) const { return m_recalling.get().contains(id); }
    // False when id is already waited for.
    bool start(const QString& id);
    // The recall came, or was refused: the wait for id ends quietly.
    void settle(const QString& id);
    void clear();

private:
    TimeSource m_time;
    std::function<void(const QString&)> m_expired;
    Rx<QSet<QString>> m_recalling;
    QHash<QString, std::shared_ptr<OneShotTimer>> m_timers;
};

}  // namespace zk
