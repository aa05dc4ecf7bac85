#include "core/util/debouncer.h"

#include <QDebug>

#include <exception>

namespace zk {

namespace debouncer_detail {
// A timer run has no one to hand its failure to, so it goes to the log.
QCoro::Task<> runLogged(Debouncer::Action action) {
    try {
        co_await action();
    } catch (const std::exception& e) {
        qWarning() << "debounced action failed:" << e.what();
    } catch (...) {
        qWarning() << "debounced action failed";
    }
}
}  // namespace debouncer_detail

void Debouncer::fire() {
    if (!m_action) return;
    auto running = debouncer_detail::runLogged(m_action);
    Q_UNUSED(running);
}

QCoro::Task<> Debouncer::flush() {
    if (!m_timer.isActive()) co_return;
    m_timer.stop();
    if (!m_action) co_return;
    // A copy, so the run survives this debouncer being deleted meanwhile.
    Action action = m_action;
    co_await action();
}

}  // namespace zk
