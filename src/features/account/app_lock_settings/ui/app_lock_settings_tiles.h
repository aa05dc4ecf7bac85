// The switch rows of the app lock and of start at login on the system page.
// Each owns its state and reads the host once it is shown.
//
// Object names: "app_lock_bio_switch", "app_lock_bio_hint" (biometric unlock);
// "desktop_autostart_switch", "desktop_autostart_hint" (start at login).
#pragma once

#include "features/account/app_lock_settings/biometric_unlock_state.h"
#include "features/account/app_lock_settings/desktop_autostart_state.h"

#include <QWidget>

class QLabel;

namespace zk {

class AppSwitch;

class BiometricUnlockTile : public QWidget {
    Q_OBJECT
public:
    // Probes the host at once and again at every resume of lifecycle.
    BiometricUnlockTile(AppLockSettingsDeps deps, BiometricUnlockState::Hooks hooks, AppLifecycle* lifecycle,
                        QWidget* parent = nullptr);
    BiometricUnlockState& state() const { return *m_state; }

private:
    void sync();

    BiometricUnlockState* m_state;
    AppSwitch* m_switch;
    QLabel* m_hint;
};

class DesktopAutostartTile : public QWidget {
    Q_OBJECT
public:
    // Reads the setting at once.
    explicit DesktopAutostartTile(DesktopShellService* shell, DesktopAutostartState::Notify notify = {},
                                  QWidget* parent = nullptr);
    DesktopAutostartState& state() const { return *m_state; }

private:
    void sync();

    DesktopAutostartState* m_state;
    AppSwitch* m_switch;
};

}  // namespace zk
