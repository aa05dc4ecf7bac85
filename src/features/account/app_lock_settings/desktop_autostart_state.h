// The state behind the start-at-login switch: the host's setting as last read
// (unknown before the first read), one change at a time, and the real setting
// shown again after a change the host refused.
#pragma once

#include "core/rx.h"
#include "core/snackbar_util.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class DesktopShellService;

class DesktopAutostartState : public QObject {
    Q_OBJECT
public:
    using Notify = std::function<void(const QString&, MessageType)>;

    // shell: none reads and changes nothing; notify: none gives the snackbar.
    explicit DesktopAutostartState(DesktopShellService* shell, Notify notify = {}, QObject* parent = nullptr);

    // Never on macOS; elsewhere wherever the host has a desktop shell service.
    static bool visible(const DesktopShellService* shell);

    const Rx<std::optional<bool>>& value() const { return m_value; }
    const Rx<bool>& busy() const { return m_busy; }
    // Off while unknown.
    bool on() const { return m_value.get().value_or(false); }

    QCoro::Task<> load();
    QCoro::Task<> toggle(bool wanted);
    // The switch's intents: the same, started for nobody to await.
    void startLoad();
    void switchTo(bool wanted);

private:
    DesktopShellService* m_shell;
    Notify m_notify;
    Rx<std::optional<bool>> m_value;
    Rx<bool> m_busy{false};
};

}  // namespace zk
