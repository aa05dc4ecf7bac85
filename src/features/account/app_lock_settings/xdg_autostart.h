// Start at desktop log-in on Linux: the XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<name>.desktop, ~/.config without it), written
// whole or not at all, and the desktop shell part that serves it.
#pragma once

#include "services/display/desktop_shell_service.h"

#include <QString>

#include <memory>

namespace zk {

class XdgAutostart {
public:
    // name: the entry's file name without ".desktop"; program: what it starts.
    XdgAutostart(QString name, QString program, QString displayName);

    // The entry's path under the present environment.
    QString path() const;
    // On while the entry exists and neither hides nor disables itself.
    bool enabled() const;
    // Writes or removes the entry; false when the file system refused.
    bool setEnabled(bool on) const;

    // The program as the entry's Exec value: quoted as one argument with
    // '"', '`', '$' and '\' escaped, '%' doubled, then escaped as a string value.
    // Empty for a path no entry can hold (control characters).
    static QString execValue(const QString& program);
    // The autostart folder of the environment.
    static QString directory();

private:
    QString m_name;
    QString m_program;
    QString m_displayName;
};

// The desktop shell part of this host: no tray, only the autostart entry.
class XdgDesktopShell : public DesktopTrayApi {
public:
    // diag: where a failed write of the entry is reported.
    explicit XdgDesktopShell(XdgAutostart autostart, AppDiagSink diag = {})
        : m_autostart(std::move(autostart)), m_diag(std::move(diag)) {}
    QCoro::Task<> setUnread(int) override { co_return; }
    QCoro::Task<bool> autostartEnabled() override;
    QCoro::Task<bool> setAutostart(bool on) override;
    bool quitting() const override { return false; }

private:
    XdgAutostart m_autostart;
    AppDiagSink m_diag;
};

// The desktop shell service over this program's autostart entry on Linux;
// none elsewhere (other hosts bring their own or none). diag: where its
// failures are reported.
std::unique_ptr<DesktopShellService> makeXdgDesktopShell(AppDiagSink diag);

}  // namespace zk
