// What the two secret entries share: the wipe button.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zk {

class UnlockController;

// The kit's danger button "app_lock_wipe" that confirms and deletes the app lock;
// it waits while a wipe runs.
QPushButton* unlockWipeButton(const QString& objectName, UnlockController& controller, QWidget* parent = nullptr);

}  // namespace zk
