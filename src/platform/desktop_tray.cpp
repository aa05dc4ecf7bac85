#include "platform/desktop_tray.h"

#include <QGuiApplication>

namespace zk {

DesktopTray::DesktopTray(std::shared_ptr<DesktopShellHost> host, MenuBuilder builder, Diag diag)
    : m_host(std::move(host)), m_builder(std::move(builder)), m_diag(std::move(diag)) {}

QCoro::Task<> DesktopTray::setUnread(int count) {
    m_unread = std::max(count, 0);
    co_await sync();
}

QCoro::Task<> DesktopTray::sync() {
    if (!m_ready || m_quitting || !m_host) co_return;
    const DesktopTrayMenu menu = m_builder(m_unread);
    if (m_lastMenu == menu) co_return;
    m_lastMenu = menu;
    co_await m_host->showTrayMenu(menu);
}

QCoro::Task<bool> DesktopTray::autostartEnabled() {
    if (!m_host) co_return false;
    co_return co_await m_host->autostartEnabled();
}

QCoro::Task<bool> DesktopTray::setAutostart(bool on) {
    bool done = false;
    if (m_host) done = co_await m_host->setAutostart(on);
    if (!done && m_diag) m_diag(QString::fromLatin1("autostart_set"), QString::fromLatin1(on ? "on" : "off"));
    co_return done;
}

WindowForeground::WindowForeground(QObject* parent) : QObject(parent) {
    // The present state counts from the start, not only the next change of it.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        onStateChanged(app->applicationState());
        connect(app, &QGuiApplication::applicationStateChanged, this, &WindowForeground::onStateChanged);
    }
}

void WindowForeground::onStateChanged(Qt::ApplicationState state) { m_value.set(state == Qt::ApplicationActive); }

}  // namespace zk
