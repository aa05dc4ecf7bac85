// One holder at a time for asynchronous steps: callers queue in arrival order
// and each resumes when the one before it lets go. UI thread only.
#pragma once

#include "core/async_util.h"

#include <deque>
#include <memory>

namespace zk {

class SerialGate {
    struct State {
        bool held = false;
        std::deque<std::shared_ptr<FlightSignal>> waiters;
    };

public:
    // Lets go of the gate when destroyed (also when the holder throws).
    class Hold {
    public:
        Hold() = default;
        explicit Hold(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        Hold(Hold&& o) noexcept : m_state(std::move(o.m_state)) {}
        Hold& operator=(Hold&& o) noexcept {
            if (this != &o) {
                release();
                m_state = std::move(o.m_state);
            }
            return *this;
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { release(); }

        void release() {
            auto state = std::move(m_state);
            if (!state) return;
            if (state->waiters.empty()) {
                state->held = false;
                return;
            }
            // Handed straight to the next waiter: the gate stays held.
            auto next = std::move(state->waiters.front());
            state->waiters.pop_front();
            Q_EMIT next->done();
        }

    private:
        std::shared_ptr<State> m_state;
    };

    QCoro::Task<Hold> acquire() {
        auto state = m_state;
        if (!state->held) {
            state->held = true;
            co_return Hold(state);
        }
        auto signal = std::make_shared<FlightSignal>();
        state->waiters.push_back(signal);
        co_await qCoro(signal.get(), &FlightSignal::done);
        co_return Hold(state);
    }

    bool held() const { return m_state->held; }
    int waiting() const { return static_cast<int>(m_state->waiters.size()); }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace zk
