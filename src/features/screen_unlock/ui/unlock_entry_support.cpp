/*
 * Builds the danger button that starts an app lock wipe on the controller and is disabled while
 * the wipe runs.
 */
#include "features/screen_unlock/ui/unlock_entry_support.h"

#include "core/translator.h"
#include "features/screen_unlock/unlock_controller.h"

#include <QPushButton>

namespace zk {

QPushButton* unlockWipeButton(const QString& objectName, UnlockController& controller, QWidget* parent) {
    auto* b = new QPushButton(zk::tr(QStringLiteral("app_lock_wipe")), parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QStringLiteral("dangerText"));
    b->setCursor(Qt::PointingHandCursor);
    // The click handler keeps this bare pointer, so the controller must outlive the button.
    UnlockController* c = &controller;
    QObject::connect(b, &QPushButton::clicked, b, [c] { c->wipeAppLock(); });
    controller.wipeBusy().subscribe(b, [b](bool busy) { b->setEnabled(!busy); });
    return b;
}

}  // namespace zk
