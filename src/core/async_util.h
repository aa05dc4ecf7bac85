// Small async helpers shared by every service: the single in-flight operation
// that many callers await, and the generation counter that drops late replies.
#pragma once

#include "core/caught.h"

#include <QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace zk {

class FlightSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void done();
};

// One operation in flight at a time: a caller that arrives while it runs waits
// for the same outcome instead of starting another.
template <typename T>
class SingleFlight {
public:
    bool running() const { return static_cast<bool>(m_state->current); }

    QCoro::Task<T> run(std::function<QCoro::Task<T>()> start) {
        auto state = m_state;  // keeps the state alive across suspensions
        if (auto flight = state->current) {
            if (!flight->finished) co_await qCoro(&flight->signal, &FlightSignal::done);
            if (flight->error) std::rethrow_exception(flight->error);
            co_return std::as_const(*flight->result);  // every waiter gets a copy
        }
        auto flight = std::make_shared<Flight>();
        state->current = flight;
        try {
            flight->result = co_await start();
        } catch (...) {
            flight->error = std::current_exception();
        }
        if (state->current == flight) state->current.reset();
        flight->finished = true;
        Q_EMIT flight->signal.done();
        if (flight->error) std::rethrow_exception(flight->error);
        co_return std::as_const(*flight->result);
    }

private:
    struct Flight {
        std::optional<T> result;
        std::exception_ptr error;
        bool finished = false;
        FlightSignal signal;
    };
    struct State {
        std::shared_ptr<Flight> current;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// One operation in flight per key (a double-clicked action hits the server once).
template <typename K, typename T>
class KeyedSingleFlight {
public:
    bool running(const K& key) const {
        auto it = m_flights->find(key);
        return it != m_flights->end() && it->second->running();
    }

    // The key is taken by value: it is read again after the operation, when a
    // caller's temporary would be gone.
    QCoro::Task<T> run(K key, std::function<QCoro::Task<T>()> start) {
        auto flights = m_flights;
        auto& slot = (*flights)[key];
        if (!slot) slot = std::make_shared<SingleFlight<T>>();
        auto flight = slot;
        auto running = caught([&] { return flight->run(std::move(start)); });
        Caught<T> ran = co_await std::move(running);
        auto it = flights->find(key);
        if (it != flights->end() && it->second == flight && !flight->running()) flights->erase(it);
        ran.rethrow();
        co_return std::move(*ran.value);
    }

private:
    std::shared_ptr<std::map<K, std::shared_ptr<SingleFlight<T>>>> m_flights =
        std::make_shared<std::map<K, std::shared_ptr<SingleFlight<T>>>>();
};

// Newest reply wins: each load takes a ticket; a reply whose ticket is no
// longer current belongs to an older request (or session) and is dropped.
class LoadGeneration {
public:
    quint64 next() { return ++m_gen; }
    bool isCurrent(quint64 ticket) const { return ticket == m_gen; }
    void invalidate() { ++m_gen; }
    quint64 current() const { return m_gen; }

private:
    quint64 m_gen = 0;
};

// Liveness token for objects that are not QObjects: coroutines keep a weak
// reference and stop when it has expired.
class Liveness {
public:
    std::weak_ptr<int> token() const { return m_alive; }
    void kill() { m_alive.reset(); }

private:
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
