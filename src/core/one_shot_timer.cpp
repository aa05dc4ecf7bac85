/*
 * Wraps a single-shot QTimer in a handle whose life bounds the callback's: construction starts the
 * countdown, and destroying the handle cuts the callback off at once, while the timer object
 * itself waits for the event loop to delete it.
 */
#include "core/one_shot_timer.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace zk {

namespace one_shot_timer_detail {

class QtOneShot : public OneShotTimer {
public:
    QtOneShot(qint64 delayMs, std::function<void()> onFire, bool coarse) : m_timer(new QTimer) {
        m_timer->setSingleShot(true);
        if (coarse) m_timer->setTimerType(Qt::CoarseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(onFire));
        // QTimer counts in int: -5 becomes 0, and 3000000000 becomes 2147483647 instead of
        // wrapping negative.
        m_timer->start(static_cast<int>(std::clamp<qint64>(delayMs, 0, INT_MAX)));
    }
    ~QtOneShot() override {
        // Possibly destroyed from inside its own timeout: stop now, delete later.
        if (!m_timer) return;
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    QPointer<QTimer> m_timer;
};

}  // namespace one_shot_timer_detail

std::unique_ptr<OneShotTimer> startOneShot(qint64 delayMs, std::function<void()> onFire, bool coarse) {
    return std::make_unique<one_shot_timer_detail::QtOneShot>(delayMs, std::move(onFire), coarse);
}

}  // namespace zk
