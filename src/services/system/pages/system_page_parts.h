// What other areas put into the system page: the app lock's notice and rows,
// the desktop and shop switches, the muted-users entry, the update check and
// the error-log upload. The page shows a row only once its part is filled. The bag is the
// app's (AppExtensions); areas fill their parts in their register step and the
// system page's controller reads it by reference.
#pragma once

#include "core/extension_point.h"
#include "core/rx.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zk {

struct SystemPageParts : ExtensionBag {
    using Tile = QWidget*(QWidget* parent);

    SystemPageParts() : ExtensionBag(QStringLiteral("systemPage")) {}

    // Above the groups, signed in: where the app lock keeps its data.
    Ext<Tile> keyringNotice{this, "keyringNotice"};
    // Security: the auto-lock delay ("mm:ss", followed) and its wheel.
    ExtRef<const Rx<QString>> autoLockText{this, "autoLockText"};
    Ext<void()> openAutoLock{this, "openAutoLock"};
    // Security: biometric unlock, when this machine offers it.
    Ext<bool()> biometricVisible{this, "biometricVisible"};
    Ext<Tile> biometricTile{this, "biometricTile"};
    // Security: the muted-users page, while its feature switch is on.
    Ext<bool()> ugcMutesOn{this, "ugcMutesOn"};
    Ext<void()> openUgcMutes{this, "openUgcMutes"};
    // Desktop: start with the session, where the desktop shell offers it.
    Ext<bool()> autostartVisible{this, "autostartVisible"};
    Ext<Tile> autostartTile{this, "autostartTile"};
    // Storage: no shop pictures on metered networks.
    Ext<Tile> shopNoImageTile{this, "shopNoImageTile"};
    // Storage: the update check with its dialogs (the row shows without it).
    Ext<void()> checkUpdate{this, "checkUpdate"};
    // Feedback: uploads the stored error reports (asks first).
    Ext<QCoro::Task<>()> uploadErrorLogs{this, "uploadErrorLogs"};
};

}  // namespace zk
