// Runs a function once, a refresh after it is asked for, however often it is
// asked meanwhile: for the later parts of a long page. Parts run back to back
// keep the drawing thread busy past the kernel's slice, and on a busy desktop
// it then waits behind other programs in the middle of a frame; one part a
// refresh leaves the rest of each refresh to the machine, and each part starts
// on a fresh share of a processor.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace zk {

class NextFrame {
public:
    // A 60 Hz refresh, whole milliseconds.
    static constexpr int kRefreshMs = 16;

    // fn runs only while owner lives.
    NextFrame(QObject* owner, std::function<void()> fn) : m_fn(std::move(fn)) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, owner, [this] { m_fn(); });
    }

    void request() {
        if (!m_timer.isActive()) m_timer.start(kRefreshMs);
    }
    bool pending() const { return m_timer.isActive(); }

private:
    std::function<void()> m_fn;
    QTimer m_timer;
};

}  // namespace zk
