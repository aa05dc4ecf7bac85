// A value that is completed from outside, once, and awaited by any number of
// tasks. Later completions are dropped.
#pragma once

#include "core/async_util.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace zk {

// Keeps a result or an exception in a state shared by copies of the completer and by the waiting
// tasks, so completing one copy wakes the waiters of them all, and a waiter can outlast the
// completer.
template <typename T>
class WcCompleter {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        FlightSignal signal;
    };

public:
    bool isOpen() const { return !m_state->done; }
    bool complete(T value) {
        if (m_state->done) return false;
        // Stored before the signal, because a task resumed by it reads the state at once.
        m_state->value = std::move(value);
        m_state->done = true;
        Q_EMIT m_state->signal.done();
        return true;
    }
    bool fail(std::exception_ptr error) {
        if (m_state->done) return false;
        m_state->error = error;
        m_state->done = true;
        Q_EMIT m_state->signal.done();
        return true;
    }
    QCoro::Task<T> future() const { return wait(m_state); }
    bool operator==(const WcCompleter& o) const { return m_state == o.m_state; }

private:
    static QCoro::Task<T> wait(std::shared_ptr<State> state) {
        // The signal is not repeated, so a late waiter goes by the flag.
        if (!state->done) co_await qCoro(&state->signal, &FlightSignal::done);
        if (state->error) std::rethrow_exception(state->error);
        // Copied, not moved, since other waiters read the same value.
        co_return std::as_const(*state->value);
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace zk
