#include "services/display/desktop_shell_service.h"

#include "services/display/app_diag_port.h"

#include <QHash>

namespace zk {

DesktopShellService::DesktopShellService(std::unique_ptr<DesktopTrayApi> tray) : m_tray(std::move(tray)) {}

DesktopShellService::~DesktopShellService() = default;

bool DesktopShellService::quitting() const { return m_tray && m_tray->quitting(); }

QCoro::Task<> DesktopShellService::setUnread(int count) {
    if (!m_tray) co_return;
    co_await m_tray->setUnread(count);
}

QCoro::Task<bool> DesktopShellService::autostartEnabled() {
    if (!m_tray) co_return false;
    co_return co_await m_tray->autostartEnabled();
}

QCoro::Task<bool> DesktopShellService::setAutostart(bool on) {
    if (!m_tray) co_return false;
    co_return co_await m_tray->setAutostart(on);
}

DesktopDiagRecord desktopDiagRecordOf(const QString& what, const QString& code) {
    static const QHash<QString, DesktopDiagRecord> fixed{
        {QStringLiteral("tray_unavailable"), {QStringLiteral("tray_unavailable"), QStringLiteral("no_tray"), false}},
        {QStringLiteral("tray_lost"), {QStringLiteral("tray_lost"), QStringLiteral("watcher_gone"), false}},
        {QStringLiteral("hint_failed"), {QStringLiteral("hint_failed"), QStringLiteral("notify_null"), false}},
        {QStringLiteral("notify_failed"), {QStringLiteral("notify_failed"), QStringLiteral("notify_null"), false}},
        {QStringLiteral("quit_cleanup"), {QStringLiteral("quit_cleanup"), {}, true}},
        {QStringLiteral("autostart_get"), {QStringLiteral("autostart_get"), {}, true}},
        {QStringLiteral("bus_open"), {QStringLiteral("bus_open"), {}, true}},
        {QStringLiteral("bus_close"), {QStringLiteral("bus_close"), {}, true}},
        {QStringLiteral("tray_icon"), {QStringLiteral("tray_icon"), {}, true}},
        {QStringLiteral("tray_start"), {QStringLiteral("tray_start"), {}, true}},
        {QStringLiteral("notify"), {QStringLiteral("notify"), {}, true}},
        {QStringLiteral("im_notify"), {QStringLiteral("im_notify"), {}, true}},
        {QStringLiteral("autostart_write"), {QStringLiteral("autostart_write"), {}, true}},
        {QStringLiteral("close_db"), {QStringLiteral("close_db"), {}, true}},
        {QStringLiteral("host_wait"), {QStringLiteral("host_wait"), QStringLiteral("timeout"), false}},
        {QStringLiteral("mask_failed"), {QStringLiteral("mask_failed"), {}, true}},
    };
    if (what == QLatin1String("autostart_set")) {
        return {QStringLiteral("autostart_set"), code == QLatin1String("on") ? QStringLiteral("on") : QStringLiteral("off"),
                true};
    }
    if (auto it = fixed.constFind(what); it != fixed.constEnd()) return *it;
    if (what.startsWith(QLatin1String("channel_"))) return {QStringLiteral("channel"), {}, true};
    return {QStringLiteral("other"), {}, true};
}

void desktopDiag(const AppDiagSink& sink, const QString& what, const QString& code, const QString& error,
                 const QString& stack) {
    const DesktopDiagRecord r = desktopDiagRecordOf(what, code);
    AppDiagFailure f;
    f.area = app_diag_area::nativeDesktop();
    f.stage = r.stage;
    f.code = r.code;
    if (r.passesError) {
        f.error = error;
        f.stack = stack;
    }
    reportAppDiag(sink, f);
}

}  // namespace zk
