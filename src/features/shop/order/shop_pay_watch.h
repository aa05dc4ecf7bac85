// How the payment page watches its checkout: a window of reloads every 2 s
// (30 after opening and after each payment action, stopped once everything is
// settled or the page is closed, held while the app is in the background and
// re-armed without an immediate reload when it comes back), and a 1 s clock
// that runs only while a deadline is ahead. The tick sets the countdowns' now
// and asks for a rebuild only when a deadline has just passed. All on the
// TimeSource the page was built with.
#pragma once

#include "core/clock.h"
#include "core/rx.h"

#include <QList>
#include <QSet>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace zk {

class ShopPayWatch {
public:
    static constexpr int kWindow = 30;
    static constexpr qint64 kPollMs = 2000;
    static constexpr qint64 kTickMs = 1000;

    struct Hooks {
        std::function<void()> reload;               // one reload of a window
        std::function<bool()> terminal;             // nothing is left to watch
        std::function<QList<qint64>()> deadlines;   // epoch ms, in the page's order
        std::function<void()> rebuild;              // a deadline passed
    };

    ShopPayWatch(TimeSource time, Hooks hooks);

    void startWindow();
    void armPoll();
    void stopPoll();
    // Recomputes the deadlines ahead and starts the clock when one is.
    void ensureClock();
    // The app went to the background (true) or came back (false).
    void setPaused(bool paused);
    // The page closed: every timer stops for good.
    void close();

    const Rx<qint64>& now() const { return m_now; }
    qint64 clockNow() const { return m_time.clock->nowMs(); }
    int pollLeft() const { return m_pollLeft; }
    bool polling() const { return bool(m_poll); }
    bool ticking() const { return bool(m_tick); }
    bool paused() const { return m_paused; }

private:
    void onPoll();
    void onTick();
    QSet<qint64> ahead(qint64 now) const;

    TimeSource m_time;
    Hooks m_hooks;
    Rx<qint64> m_now;
    QSet<qint64> m_live;
    std::unique_ptr<PeriodicTimer> m_poll;
    std::unique_ptr<PeriodicTimer> m_tick;
    int m_pollLeft = 0;
    bool m_paused = false;
    bool m_closed = false;
};

}  // namespace zk
