// Pieces the two secret entries share: the guarded check and save, and the
// wipe button.
#pragma once

#include "features/screen_unlock/screen_unlock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QPushButton;
class QWidget;

namespace zk {

// The request's answer, or none when the check failed (the reason is logged
// and shown as a failure toast).
QCoro::Task<std::optional<bool>> verifyGuarded(std::shared_ptr<ScreenUnlock> request, QString secret);
// True when the new secret was stored.
QCoro::Task<bool> saveGuarded(std::shared_ptr<ScreenUnlock> request, QString secret);
// The task's own answer; a failure is logged and shown as a failure toast
// (false, or nothing) instead of escaping into the event loop.
QCoro::Task<bool> reportingErrors(QCoro::Task<bool> task);
QCoro::Task<> reportingErrors(QCoro::Task<> task);
// An outlined danger button "app_lock_wipe" that confirms and deletes the app lock.
QPushButton* unlockWipeButton(const QString& objectName, QWidget* parent = nullptr);

}  // namespace zk
