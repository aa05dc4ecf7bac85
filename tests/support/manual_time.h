// A clock that moves only when told and timers that fire only when told, for
// tests of anything built with a TimeSource.
#pragma once

#include "core/clock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zk::test {

class ManualClock : public Clock {
public:
    explicit ManualClock(qint64 startMs = 1'700'000'000'000) : m_now(startMs) {}
    qint64 nowMs() const override { return m_now; }
    qint64 monotonicMs() const override { return m_mono; }
    void advance(qint64 ms) {
        m_now += ms;
        m_mono += ms;
    }
    // Moves the wall clock alone (a user changing the system time).
    void setWall(qint64 ms) { m_now = ms; }

private:
    qint64 m_now;
    qint64 m_mono = 1'000'000;
};

// One-shot and periodic timers that run when the test advances time through
// them; each entry keeps its due time on the manual clock.
class ManualTime {
public:
    struct Entry {
        qint64 dueMs = 0;
        qint64 intervalMs = 0;  // 0: one-shot
        std::function<void()> fire;
        bool cancelled = false;
    };

    ManualTime() = default;
    ManualTime(const ManualTime&) = delete;
    ManualTime& operator=(const ManualTime&) = delete;

    ManualClock clock;

    TimeSource source() {
        TimeSource s;
        s.clock = &clock;
        s.oneShot = [this](qint64 delayMs, std::function<void()> onFire) -> std::unique_ptr<OneShotTimer> {
            return std::make_unique<OneShotHandle>(add(delayMs, 0, std::move(onFire)));
        };
        s.periodic = [this](qint64 intervalMs, std::function<void()> onTick) -> std::unique_ptr<PeriodicTimer> {
            return std::make_unique<PeriodicHandle>(add(intervalMs, std::max<qint64>(intervalMs, 1), std::move(onTick)));
        };
        return s;
    }

    // Timers not cancelled (one-shots that fired are gone).
    int live() const {
        return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->cancelled; }));
    }
    // Moves the clock by ms, firing every timer that falls due on the way, in order.
    void advance(qint64 ms) {
        const qint64 end = clock.monotonicMs() + ms;
        while (true) {
            std::shared_ptr<Entry> next;
            for (const auto& e : m_entries) {
                if (!e->cancelled && e->dueMs <= end && (!next || e->dueMs < next->dueMs)) next = e;
            }
            if (!next) break;
            clock.advance(next->dueMs - clock.monotonicMs());
            if (next->intervalMs > 0) {
                next->dueMs += next->intervalMs;
            } else {
                next->cancelled = true;
            }
            auto fire = next->fire;  // the callback may destroy its own handle
            fire();
        }
        clock.advance(end - clock.monotonicMs());
    }

private:
    struct OneShotHandle : OneShotTimer {
        explicit OneShotHandle(std::shared_ptr<Entry> e) : entry(std::move(e)) {}
        ~OneShotHandle() override { entry->cancelled = true; }
        std::shared_ptr<Entry> entry;
    };
    struct PeriodicHandle : PeriodicTimer {
        explicit PeriodicHandle(std::shared_ptr<Entry> e) : entry(std::move(e)) {}
        ~PeriodicHandle() override { entry->cancelled = true; }
        std::shared_ptr<Entry> entry;
    };

    std::shared_ptr<Entry> add(qint64 delayMs, qint64 intervalMs, std::function<void()> fire) {
        auto e = std::make_shared<Entry>(Entry{clock.monotonicMs() + std::max<qint64>(delayMs, 0), intervalMs,
                                               std::move(fire)});
        m_entries.push_back(e);
        return e;
    }

    std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace zk::test
