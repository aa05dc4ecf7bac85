// What controllers need of the window's overlay host. Controllers never build
// widgets: the window phase registers its implementation under this type, and
// any controller may ask a confirmation, so windowDialogs() is the one place
// it is found.
#pragma once

#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

namespace zk {

struct ConfirmDialogArgs {
    QString title;
    QString content;
    // Empty texts take the translations of "confirm" and "cancel".
    QString confirmText;
    QString cancelText;
    bool danger = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A yes/no dialog: true when confirmed, false when refused or dismissed.
    virtual QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) = 0;
    // Closes the top dialog with result; nothing when no dialog is open.
    virtual void closeGetDialog(const QVariant& result) = 0;
    // Closes every open dialog and sheet, as when the user is taken to another
    // page that they would otherwise cover.
    virtual void closeAll() {}
};

// The window's dialogs, null before the window phase registers them.
Dialogs* windowDialogs();

}  // namespace zk
