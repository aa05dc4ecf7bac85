/*
 * Turns changes of the burn flag into taking and releasing one screen hold. A repeated flag does
 * nothing, and close both ends the hold and drops the ports, so a later sync returns at its first
 * test.
 */
#include "features/chat/room/chat_screen_guard.h"

#include <utility>

namespace zk {

void ChatScreenGuard::sync(bool burnOn) {
    if (!m_ports.hold || burnOn == m_on) return;
    m_on = burnOn;
    if (!burnOn) {
        // The member is emptied before the release runs, so one hold is not released twice.
        if (auto release = std::exchange(m_release, nullptr)) release();
        return;
    }
    m_release = m_ports.hold();
    if (!m_ports.blocksCaptures && !m_told && m_unguarded) {
        m_told = true;
        m_unguarded();
    }
    if (!m_watching && m_ports.onScreenshot && m_ports.report) {
        m_watching = true;
        m_shots = std::make_unique<QObject>();
        m_ports.onScreenshot(m_shots.get(), [this] {
            if (m_on) m_ports.report(m_convId);
        });
    }
}

void ChatScreenGuard::close() {
    m_on = false;
    if (auto release = std::exchange(m_release, nullptr)) release();
    // The screenshot connection goes with its context.
    m_shots.reset();
    m_ports.onScreenshot = nullptr;
    m_ports.hold = nullptr;
}

}  // namespace zk
