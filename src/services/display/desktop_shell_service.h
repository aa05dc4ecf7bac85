// The client's face towards a desktop host shell with a system tray: the unread
// count in the tray, starting with the desktop session (autostart), whether the
// app is quitting, and the flag of the full-window privacy mask.
//
// A host without such a shell builds no service; every user is handed it (or
// none) and takes its fallback without one (no tray badge, no autostart
// setting, no privacy mask, never quitting). On Linux the start-up builds one
// whose only part is the XDG autostart entry (no tray, no privacy mask).
#pragma once

#include "core/registry.h"
#include "core/rx.h"
#include "services/display/app_diag_port.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

// The tray of a host that has one (its own subsystem provides it).
class DesktopTrayApi {
public:
    virtual ~DesktopTrayApi() = default;
    virtual QCoro::Task<> setUnread(int count) = 0;
    virtual QCoro::Task<bool> autostartEnabled() = 0;
    // True when the setting was changed.
    virtual QCoro::Task<bool> setAutostart(bool on) = 0;
    virtual bool quitting() const = 0;
};

class DesktopShellService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    explicit DesktopShellService(std::unique_ptr<DesktopTrayApi> tray = nullptr);
    ~DesktopShellService() override;

    // False without a tray; else the tray's flag.
    bool quitting() const;

    // True while the privacy mask must cover the window.
    Rx<bool>& privacyMask() { return m_privacyMask; }
    DesktopTrayApi* tray() const { return m_tray.get(); }

    QCoro::Task<> setUnread(int count);
    // False without a tray.
    QCoro::Task<bool> autostartEnabled();
    QCoro::Task<bool> setAutostart(bool on);

private:
    Rx<bool> m_privacyMask{false};
    std::unique_ptr<DesktopTrayApi> m_tray;
};

// What a desktop failure is recorded as: only fixed names and codes reach the
// diagnostics, whatever text the caller passes.
struct DesktopDiagRecord {
    QString stage;
    QString code;      // "" for none
    bool passesError;  // the error and stack are recorded too
};
DesktopDiagRecord desktopDiagRecordOf(const QString& what, const QString& code);

// Records a desktop failure in sink, the diagnostics (area "native.desktop"); never throws.
void desktopDiag(const AppDiagSink& sink, const QString& what, const QString& code = {}, const QString& error = {},
                 const QString& stack = {});

}  // namespace zk
