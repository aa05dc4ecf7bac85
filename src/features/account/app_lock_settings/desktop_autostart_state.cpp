/*
 * Keeps the state of the desktop autostart switch: load reads it from the shell, and toggle shows
 * the wanted value at once, asks the shell to change it and then reads back what it reports. A
 * change the shell answers with false is told through m_notify, while an exception is passed on to
 * the caller.
 */
#include "features/account/app_lock_settings/desktop_autostart_state.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/display/desktop_shell_service.h"

#include <QPointer>

namespace zk {

DesktopAutostartState::DesktopAutostartState(DesktopShellService* shell, Notify notify, QObject* parent)
    : QObject(parent), m_shell(shell), m_notify(std::move(notify)) {
    if (!m_notify) m_notify = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
}

bool DesktopAutostartState::visible(const DesktopShellService* shell) {
#if defined(Q_OS_MACOS)
    Q_UNUSED(shell);
    return false;
#else
    return shell != nullptr;
#endif
}

QCoro::Task<> DesktopAutostartState::load() {
    if (!m_shell) co_return;
    QPointer<DesktopAutostartState> self(this);
    QPointer<DesktopShellService> shell(m_shell);
    auto read = shell->autostartEnabled();
    const bool on = co_await read;
    if (!self) co_return;
    m_value.set(on);
}

QCoro::Task<> DesktopAutostartState::toggle(bool wanted) {
    if (m_busy.get() || !m_value.get() || !m_shell) co_return;
    QPointer<DesktopAutostartState> self(this);
    QPointer<DesktopShellService> shell(m_shell);
    m_busy.set(true);
    m_value.set(wanted);
    bool done = false;
    // The fallback if something throws before the read-back completes: a failed switch to true
    // returns to false.
    bool now = !wanted;
    try {
        auto change = shell->setAutostart(wanted);
        done = co_await change;
        // The shell can vanish during the wait above; throwing runs the handler below, which
        // clears m_busy and restores the value.
        if (!shell) throw std::logic_error("the desktop shell is gone");
        auto read = shell->autostartEnabled();
        now = co_await read;
    } catch (...) {
        if (self) {
            m_busy.set(false);
            m_value.set(now);
        }
        throw;
    }
    if (!self) co_return;
    m_busy.set(false);
    // What the shell reports wins over what was asked: with wanted true and a read of false, the
    // switch goes back to false.
    m_value.set(now);
    if (!done) m_notify(zk::tr(QStringLiteral("desktop_autostart_failed")), MessageType::error);
}

void DesktopAutostartState::startLoad() { runDetached(load(), QStringLiteral("autostart read")); }

void DesktopAutostartState::switchTo(bool wanted) { runDetached(toggle(wanted), QStringLiteral("autostart switch")); }

}  // namespace zk
