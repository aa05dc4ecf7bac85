// The system tray of a desktop host with a shell interface, and the window's
// foreground state. This host registers no tray; the foreground notifier is
// used everywhere.
#pragma once

#include "core/rx.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct DesktopTrayMenu {
    int unread = 0;
    QString title;
    QString openLabel;
    QString quitLabel;
    bool operator==(const DesktopTrayMenu&) const = default;
};

// The host's desktop shell interface (none on this host).
class DesktopShellHost {
public:
    virtual ~DesktopShellHost() = default;
    virtual QCoro::Task<> showTrayMenu(DesktopTrayMenu menu) = 0;
    virtual QCoro::Task<bool> autostartEnabled() = 0;
    virtual QCoro::Task<bool> setAutostart(bool on) = 0;
};

class DesktopTray {
public:
    using MenuBuilder = std::function<DesktopTrayMenu(int unread)>;
    // Records a desktop failure (desktopDiag of the shell service): name and code.
    using Diag = std::function<void(const QString& what, const QString& code)>;

    DesktopTray(std::shared_ptr<DesktopShellHost> host, MenuBuilder builder, Diag diag = {});

    QCoro::Task<> setUnread(int count);
    QCoro::Task<bool> autostartEnabled();
    QCoro::Task<bool> setAutostart(bool on);

    void setReady(bool ready) { m_ready = ready; }
    void setQuitting(bool quitting) { m_quitting = quitting; }
    bool quitting() const { return m_quitting; }
    int unread() const { return m_unread; }

private:
    QCoro::Task<> sync();

    std::shared_ptr<DesktopShellHost> m_host;
    MenuBuilder m_builder;
    Diag m_diag;
    bool m_ready = false;
    bool m_quitting = false;
    int m_unread = 0;
    std::optional<DesktopTrayMenu> m_lastMenu;
};

// Follows the application's state: true while the window is in the foreground.
// Without a GUI application there is no window to be behind, so it stays true.
class WindowForeground : public QObject {
    Q_OBJECT
public:
    explicit WindowForeground(QObject* parent = nullptr);
    const Rx<bool>& value() const { return m_value; }
    void onStateChanged(Qt::ApplicationState state);

private:
    Rx<bool> m_value{true};
};

}  // namespace zk
