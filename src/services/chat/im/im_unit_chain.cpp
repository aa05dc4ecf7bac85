/*
 * Puts switch applications in line behind one gate: apply waits its turn, run picks start, resume
 * or stop, and the gate is released before a failure reaches the caller.
 */
#include "services/chat/im/im_unit_chain.h"

#include <QtDebug>

#include <qcoro/qcorotask.h>

namespace zk {

ImUnitChain::ImUnitChain(Actions actions) : m_actions(std::move(actions)) {}

QCoro::Task<> ImUnitChain::apply(bool on) {
    auto self = shared_from_this();
    SerialGate::Hold hold = co_await m_tail.acquire();
    std::exception_ptr error;
    try {
        co_await run(on);
    } catch (const std::exception& e) {
        const QString line = QStringLiteral("switching the IM unit %1 failed: %2")
                                 .arg(on ? QStringLiteral("on") : QStringLiteral("off"), QString::fromUtf8(e.what()));
        if (m_actions.log) m_actions.log(line);
        else qWarning().noquote() << line;
        error = std::current_exception();
    }
    hold.release();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<> ImUnitChain::run(bool on) {
    // Checked only once the gate is held, so m_last is what the run before left. It starts empty,
    // which equals neither value, so a first "off" still calls stop.
    if (m_disposed || m_last == on) co_return;
    if (!on) {
        co_await m_actions.stop();
    } else if (m_started) {
        co_await m_actions.resume();
    } else {
        // Set before the wait, so a start that throws is followed by resume, not a second start.
        m_started = true;
        co_await m_actions.start();
    }
    m_last = on;
}

}  // namespace zk
