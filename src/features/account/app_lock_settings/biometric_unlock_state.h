// The state behind the biometric-unlock switch: the host's availability as last
// probed (again at every resume), one switch operation at a time, and what the
// user is told when switching on fails or leaves no factor off this device.
#pragma once

#include "core/rx.h"
#include "features/account/app_lock_settings/app_lock_settings_deps.h"
#include "platform/channels/app_lock_bio.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class AppLifecycle;

class BiometricUnlockState : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Whether switching on leaves biometric unlock without a factor to be
        // re-checked off this device; none: never warned.
        std::function<QCoro::Task<bool>()> lacksOffDeviceFactor;
    };

    // lifecycle: re-probes at every resume; none: only the first probe.
    BiometricUnlockState(AppLockSettingsDeps deps, Hooks hooks, AppLifecycle* lifecycle, QObject* parent = nullptr);

    // The tile is offered only while the host's biometric store answers and a
    // lock secret is set.
    static bool visible(const AppLockService* lock);

    const Rx<std::optional<AppLockBioStatus>>& status() const { return m_status; }
    const Rx<bool>& busy() const { return m_busy; }
    // The app lock's flag.
    bool on() const;
    // "app_lock_bio_desc" while nothing is known, the status is ok or the switch
    // is on; else the key that explains the status.
    QString subtitleKey() const;
    // Unavailable biometrics can be switched off, never on.
    bool enabled() const;

    QCoro::Task<> probe();
    QCoro::Task<> toggle(bool wanted);
    // The switch's intents: the same, started for nobody to await.
    void startProbe();
    void switchTo(bool wanted);

private:
    QCoro::Task<> switchOn();

    AppLockSettingsDeps m_deps;
    Hooks m_hooks;
    Rx<std::optional<AppLockBioStatus>> m_status;
    Rx<bool> m_busy{false};
};

// The usual off-device rule over auth's session: true only while someone is
// signed in whose account has no bound e-mail and either no authenticator or
// one that localTotp says lives on this device (none: it may).
std::function<QCoro::Task<bool>()> lacksOffDeviceFactorRule(AuthService& auth,
                                                            std::function<QCoro::Task<bool>()> localTotp);

}  // namespace zk
