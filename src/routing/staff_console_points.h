// What the staff consoles offer one another without including each other: the
// configuration editor of a named item, opened from the configuration list and
// from the operations console's configuration cards.
#pragma once

#include "core/extension_point.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

// A configuration item's name in; whether the editor wrote something out.
using SysConfigOpener = QCoro::Task<bool>(QString name);

struct StaffConsolePoints : ExtensionBag {
    StaffConsolePoints() : ExtensionBag(QStringLiteral("staffConsole")) {}
    Ext<SysConfigOpener> sysConfigOpener{this, "sysConfigOpener"};
};

}  // namespace zk
