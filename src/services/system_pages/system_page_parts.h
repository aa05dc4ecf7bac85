// What other areas put into the system page: the app lock's notice and rows,
// the desktop and shop switches, the muted-users entry and the error-log
// upload. The page shows a row only once its part is filled; areas fill their
// parts in their start-up step (findOrPut<SystemPageParts>()).
#pragma once

#include "core/rx.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace zk {

struct SystemPageParts {
    using Tile = std::function<QWidget*(QWidget* parent)>;

    // Above the groups, signed in: where the app lock keeps its data.
    Tile keyringNotice;
    // Security: the auto-lock delay ("mm:ss", followed) and its wheel.
    const Rx<QString>* autoLockText = nullptr;
    std::function<void()> openAutoLock;
    // Security: biometric unlock, when this machine offers it.
    std::function<bool()> biometricVisible;
    Tile biometricTile;
    // Security: the muted-users page, while its feature switch is on.
    std::function<bool()> ugcMutesOn;
    std::function<void()> openUgcMutes;
    // Desktop: start with the session, where the desktop shell offers it.
    std::function<bool()> autostartVisible;
    Tile autostartTile;
    // Storage: no shop pictures on metered networks.
    Tile shopNoImageTile;
    // Feedback: uploads the stored error reports (asks first).
    std::function<QCoro::Task<>()> uploadErrorLogs;
};

}  // namespace zk
