/*
 * Runs two independent timers over the page's hooks: one spends a count of reloads, the other
 * moves the countdowns' time and notices deadlines that went by. Each timer's pointer doubles as
 * its running flag, so arming twice keeps the one timer, and after close nothing starts again.
 */
#include "features/shop/order/shop_pay_watch.h"

namespace zk {

ShopPayWatch::ShopPayWatch(TimeSource time, Hooks hooks)
    : m_time(std::move(time)), m_hooks(std::move(hooks)), m_now(m_time.clock->nowMs()) {}

void ShopPayWatch::startWindow() {
    if (m_closed) return;
    // Refilled even while paused or polling. A running timer keeps its beat: with 12 reloads left,
    // a new window makes it 30 from the next tick on.
    m_pollLeft = kWindow;
    if (!m_paused) armPoll();
}

void ShopPayWatch::armPoll() {
    if (m_closed || m_poll) return;
    m_poll = m_time.periodic(kPollMs, [this] { onPoll(); });
}

void ShopPayWatch::onPoll() {
    if (!m_closed && m_pollLeft > 0 && !(m_hooks.terminal && m_hooks.terminal())) {
        --m_pollLeft;
        if (m_hooks.reload) m_hooks.reload();
        return;
    }
    stopPoll();
}

void ShopPayWatch::stopPoll() {
    m_poll.reset();
    m_pollLeft = 0;
}

QSet<qint64> ShopPayWatch::ahead(qint64 now) const {
    QSet<qint64> out;
    if (!m_hooks.deadlines) return out;
    for (qint64 d : m_hooks.deadlines())
        if (d > now) out.insert(d);
    return out;
}

void ShopPayWatch::ensureClock() {
    if (m_closed) return;
    m_now.set(m_time.clock->nowMs());
    m_live = ahead(m_now.get());
    if (!m_tick && !m_live.isEmpty()) m_tick = m_time.periodic(kTickMs, [this] { onTick(); });
}

void ShopPayWatch::onTick() {
    if (m_closed) return;
    m_now.set(m_time.clock->nowMs());
    // A deadline is gone when it was ahead at the last look and is not now. One at 5000 goes when
    // now is 5000, as ahead() wants strictly later.
    const QSet<qint64> next = ahead(m_now.get());
    bool gone = false;
    for (qint64 d : std::as_const(m_live))
        if (!next.contains(d)) gone = true;
    m_live = next;
    const bool stop = m_live.isEmpty();
    // The rebuild may ask for the clock again; drop the timer first so it can.
    if (stop) m_tick.reset();
    if (gone && m_hooks.rebuild) m_hooks.rebuild();
}

void ShopPayWatch::setPaused(bool paused) {
    if (m_closed) return;
    if (paused) {
        m_paused = true;
        m_poll.reset();  // the window's count stays
        return;
    }
    if (!m_paused) return;
    m_paused = false;
    if (m_pollLeft > 0) armPoll();
}

void ShopPayWatch::close() {
    m_closed = true;
    m_poll.reset();
    m_tick.reset();
    m_pollLeft = 0;
}

}  // namespace zk
