/*
 * Builds a wipe button whose click goes to the controller and whose enabled state follows the
 * controller's wipe flag.
 */
#include "features/account/screen_unlock/ui/unlock_entry_support.h"

#include "core/translator.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "widgets/ui/app_record_row.h"

#include <QPushButton>

namespace zk {

QPushButton* unlockWipeButton(const QString& objectName, UnlockController& controller, QWidget* parent) {
    // The click handler keeps this plain pointer, so the controller must outlive the button.
    UnlockController* c = &controller;
    auto* b = new AppRejectButton(zk::tr(QStringLiteral("app_lock_wipe")), [c] { c->wipeAppLock(); }, parent);
    b->setObjectName(objectName);
    controller.wipeBusy().subscribe(b, [b](bool busy) { b->setEnabled(!busy); });
    return b;
}

}  // namespace zk
