// Runs an action once after a quiet delay: every schedule() restarts the delay.
// A run started by the timer is not awaited, so a later flush() may overlap it;
// owners that need order serialise their own work.
#pragma once

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <type_traits>

namespace zk {

class Debouncer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    // action may return nothing or a QCoro::Task<>.
    template <typename F>
    Debouncer(std::chrono::milliseconds delay, F action, QObject* parent = nullptr)
        : QObject(parent), m_action(wrap(std::move(action))) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(delay);
        QObject::connect(&m_timer, &QTimer::timeout, this, &Debouncer::fire);
    }

    // Cancels a pending run and starts the delay again.
    void schedule() { m_timer.start(); }
    // Drops a pending run; the action does not run.
    void cancel() { m_timer.stop(); }
    // Runs a pending action at once and waits for it; nothing when idle.
    QCoro::Task<> flush();
    // A run is scheduled and has not started.
    bool pending() const { return m_timer.isActive(); }

private:
    template <typename F>
    static Action wrap(F action) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            return [action = std::move(action)]() mutable -> QCoro::Task<> {
                action();
                co_return;
            };
        } else {
            return Action(std::move(action));
        }
    }

    void fire();

    Action m_action;
    QTimer m_timer;
};

}  // namespace zk
