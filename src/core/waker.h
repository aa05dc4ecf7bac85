// A wake-up that a loop awaits while several sources may signal it (data, end,
// time-out, cancel). A signal with nobody waiting is kept for the next wait;
// any number of signals before the waiter runs resume it once. Awaiting a Qt
// signal directly would resume once per emission, which is unsafe when it can
// fire twice.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <coroutine>
#include <utility>

namespace zk {

class Waker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notify() {
        m_pending = true;
        if (!m_waiter || m_scheduled) return;
        m_scheduled = true;
        // Resumed from the event loop, never inside the emitter's own call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_scheduled = false;
                auto h = std::exchange(m_waiter, {});
                if (h) h.resume();
            },
            Qt::QueuedConnection);
    }

    struct Awaiter {
        Waker* waker;
        bool await_ready() const noexcept { return waker->m_pending; }
        void await_suspend(std::coroutine_handle<> h) noexcept {
            waker->m_waiter = h;
            if (waker->m_pending) waker->notify();
        }
        void await_resume() const noexcept { waker->m_pending = false; }
    };
    // Completes at the next notify, or at once when one is pending.
    Awaiter next() { return Awaiter{this}; }

private:
    bool m_pending = false;
    bool m_scheduled = false;
    std::coroutine_handle<> m_waiter;
};

}  // namespace zk
