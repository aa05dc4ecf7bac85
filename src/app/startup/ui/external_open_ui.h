// Opening a web address in the browser from a tap that shows nothing else:
// when the desktop has no application for it, the user is told, rather than
// the tap seeming to do nothing.
#pragma once

#include "platform/oauth/external_launchers.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

// Opens url (http and https only) through launcher (the desktop when empty);
// an allowed address nothing opened is said through say (a snackbar when empty).
QCoro::Task<bool> openInBrowserOrSay(QString url, UrlLauncher launcher = {}, std::function<void(const QString&)> say = {});

}  // namespace zk
