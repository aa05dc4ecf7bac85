// The auto-lock delay: its "mm:ss" text for the system page's row, the wheel
// that picks a new one and the save, which asks for the lock secret first.
#pragma once

#include "core/rx.h"
#include "features/account/app_lock_settings/app_lock_settings_deps.h"
#include "widgets/date_time_wheel.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace zk {

class AutoLockSetting : public QObject {
    Q_OBJECT
public:
    // Shows the wheel sheet; completes when it closes.
    using Wheel = std::function<QCoro::Task<>(WheelSheetArgs)>;

    AutoLockSetting(AppLockSettingsDeps deps, Wheel wheel, QObject* parent = nullptr);

    // The present delay as "mm:ss"; follows the app lock.
    const Rx<QString>& text() const { return m_text; }

    // Opens the duration wheel preset to the present delay; a confirmed value is
    // handed to confirm, and the sheet closes only once it was saved.
    QCoro::Task<> open();
    // The row's tap: opens the wheel for nobody to await.
    void show();
    // True when the delay was in range, the secret was verified and the delay saved.
    QCoro::Task<bool> confirm(std::chrono::seconds delay);

private:
    AppLockSettingsDeps m_deps;
    Wheel m_wheel;
    Rx<QString> m_text;
};

}  // namespace zk
