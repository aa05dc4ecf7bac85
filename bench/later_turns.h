// The app's later parts of a long page come on the turns after its first
// (PartBuilder: a few milliseconds of parts a turn, then a queued call), and
// other work on timers. Each turn that hands out an event is a frame; a turn
// that has none is waited out, untimed, a millisecond at a time.
#pragma once

#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace zk::bench {

class LaterTurns : public QObject {
public:
    LaterTurns() { QCoreApplication::instance()->installEventFilter(this); }
    ~LaterTurns() override { QCoreApplication::instance()->removeEventFilter(this); }

    // What is due now, then after(): its wall-clock and CPU time when an event
    // was handed out; none when the loop had nothing and was waited on.
    template <class F>
    std::optional<std::pair<double, double>> turn(F&& after) {
        const quint64 before = m_events;
        const double wall = FrameTimes::wallMs(), cpu = FrameTimes::threadCpuMs();
        QCoreApplication::processEvents();
        if (m_events == before) {
            ++m_idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return std::nullopt;
        }
        m_idle = 0;
        after();
        return std::pair{FrameTimes::wallMs() - wall, FrameTimes::threadCpuMs() - cpu};
    }
    // Turns what is due into frames of times until done holds, or nothing has
    // come for about two seconds.
    template <class Done, class F>
    void until(FrameTimes& times, Done&& done, F&& after) {
        m_idle = 0;
        while (!done() && m_idle < 2000)
            if (const auto t = turn(after)) times.add(t->first, t->second);
    }
    // Whether the last turns waited about two seconds for nothing.
    bool gaveUp() const { return m_idle >= 2000; }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++m_events;
        return false;
    }

private:
    quint64 m_events = 0;
    int m_idle = 0;
};

}  // namespace zk::bench
