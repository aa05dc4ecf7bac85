// A lock per key for asynchronous steps: actions under one key run one after
// another in the order they asked; actions under different keys do not wait
// for each other. A key is held only while actions under it queue or run.
// UI thread only.
#pragma once

#include "core/caught.h"
#include "core/serial_gate.h"

#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace zk {

class KeyedLock {
    using Gates = std::map<QString, std::shared_ptr<SerialGate>>;

public:
    // Runs action in its turn under key and answers what it answers. An error
    // reaches this caller only; the next action under the key still runs.
    // The key is taken by value: it is read again after the action.
    template <typename T>
    QCoro::Task<T> run(QString key, std::function<QCoro::Task<T>()> action) {
        auto gates = m_gates;  // outlives the lock while this action runs
        auto& slot = (*gates)[key];
        if (!slot) slot = std::make_shared<SerialGate>();
        auto gate = slot;
        SerialGate::Hold hold = co_await gate->acquire();
        if constexpr (std::is_void_v<T>) {
            const Caught<void> done = co_await caught(action);
            letGo(*gates, key, gate, hold);
            done.rethrow();
        } else {
            Caught<T> out = co_await caught(action);
            letGo(*gates, key, gate, hold);
            out.rethrow();
            co_return std::move(*out.value);
        }
    }

    // Keys with an action queued or running.
    int keys() const { return static_cast<int>(m_gates->size()); }
    bool holds(const QString& key) const { return m_gates->count(key) > 0; }

private:
    static void letGo(Gates& gates, const QString& key, const std::shared_ptr<SerialGate>& gate,
                      SerialGate::Hold& hold) {
        hold.release();  // hands the gate to the next waiter, if any
        const auto it = gates.find(key);
        if (it != gates.end() && it->second == gate && !gate->held() && gate->waiting() == 0) gates.erase(it);
    }

    std::shared_ptr<Gates> m_gates = std::make_shared<Gates>();
};

}  // namespace zk
